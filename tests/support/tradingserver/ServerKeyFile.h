#pragma once
// The key file of the scripted servers started by hand: the public keys a
// client loads into an account's key directory to authenticate them, for the
// servers' names on this machine (127.0.0.1 and localhost). The scripted
// trading server and the scripted chat peer may name the same key file, each
// keeping its key pair under its own service (ORDO, Chat) in it, so that an
// account that loads the one file authenticates both, as a market's key file
// does. A server's key pair is kept in "<key file>.<service>.private" (only
// its owner may read it) and used again at the next start, so that a key
// file a client loaded once stays valid.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport
{
// A key file named without a folder lies beside the running program.
std::string KeyFileBesideProgram(const std::string& name);

// The server's key pair for the service (ServiceOrdo, ServiceChat...): the
// kept one, else a new one; its public key is written into the key file,
// whose keys of other services stay. False, with the reason, when the pair
// cannot be made or the files cannot be written.
bool PrepareServerKeyFile(const std::string& path, uint32_t serviceKind, std::vector<uint8_t>& keyPair,
                          std::string& error);
}
