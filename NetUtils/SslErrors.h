#pragma once
// What the TLS layer's parts share about failures: the provider's status
// texts, the one way a status is written into a message, and the exception
// types that tell the TLS failures apart. Every TLS failure is a
// CDiscriminatedException over kx::_std_exception, one tag per family, so a
// handler of std::exception catches them all.

#include "foundation/Exception.h"
#include "platform/security/Sspi.h"

#include <stdexcept>
#include <string>

namespace ssl
{
// Acquiring credentials, starting the handshake, the peer closing during it.
struct CSessionTag
{
};
// A failed handshake; reading records, stream sizes, encryption, decryption
// and disconnections of the secure channel.
struct CConnectivityErrorTag
{
};
// A decrypted record without a data buffer.
struct CEncryptionTag
{
};

using XSession = CDiscriminatedException<kx::_std_exception<std::exception>, CSessionTag>;
using XConnectivityError = CDiscriminatedException<kx::_std_exception<std::exception>, CConnectivityErrorTag>;
using XEncryption = CDiscriminatedException<kx::_std_exception<std::exception>, CEncryptionTag>;

// The fixed text of the status, or "(Unrecognised error value)"; never null.
const wchar_t* GetSecurityStatusText(platform::sspi::SECURITY_STATUS status) noexcept;
// "[" + the status as an unsigned decimal number + "] " + its text.
std::wstring FormatSecurityStatus(platform::sspi::SECURITY_STATUS status);
}
