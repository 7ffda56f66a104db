#pragma once
// Texts that are secrets (passwords) in package bodies. Writing one encodes
// it into a buffer of its own that is wiped afterwards, instead of the blob's
// reusable scratch buffer, so no copy of the secret outlives the write
// outside the body itself.

#include <string>

class CBlobField;

namespace CorePackageTypes
{
// The text as sized bytes in the blob's encoding, like WriteString.
bool WriteSecretText(CBlobField& blob, const std::wstring& text);
}
