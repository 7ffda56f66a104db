#pragma once
// A random secret of the user's own, which the key text of stored passwords
// carries besides the machine's values, so that another local user who can
// read the machine's name and identifier still cannot rebuild the key. It is
// kept in the user's keyring (the Secret Service, through libsecret when the
// library is installed and a session bus runs), else in a file readable by
// the user only under the user's data home. Made once, on first use.

#include <filesystem>
#include <string>

namespace platform
{
// The user's secret as text (64 hexadecimal digits); false when neither the
// keyring nor the file can give or keep one. The answer is cached for the
// process.
bool GetUserSecret(std::string& secret);

// The file form alone: "user-secret" in the folder, made 0700 with its
// parents. A missing file is made 0600 with a new secret; an existing one
// that others may read is made 0600 first. False when the folder or file
// cannot be made, or the file holds no secret of the right form.
bool ReadOrCreateUserSecretFile(const std::filesystem::path& folder, std::string& secret);
}
