#pragma once
// The building blocks of the client's own encryption, hashing and key
// handling over the cryptographic provider (platform/security/LegacyCrypto.h): the
// failures callers tell apart, key making and key blobs, and the names of the
// key containers this program creates.
//
// Operations answer with a success flag; a missing context or key is a
// programming error and throws XNoContext or XNoKey; the throwing wrappers
// (CryptProvider.h, CryptKey.h, CryptHash.h) throw XCryptoError.

#include "foundation/Exception.h"
#include "platform/security/LegacyCrypto.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <set>
#include <string>
#include <vector>

namespace KXCrypto
{
using ProviderHandle = platform::legacy_crypto::ProviderHandle;
using KeyHandle = platform::legacy_crypto::KeyHandle;
using HashHandle = platform::legacy_crypto::HashHandle;

// An operation needed a provider context its object does not hold.
class XNoContext : public kx::_std_exception<std::exception>
{
};

// An operation needed a key its object does not hold.
class XNoKey : public kx::_std_exception<std::exception>
{
};

// A failed provider call: "<operation> failed with error code 0x<code>."
// with the code in lower-case hexadecimal.
class XCryptoError : public kx::_std_exception<std::exception>
{
public:
    XCryptoError(const char* operation, uint32_t code);
    uint32_t GetErrorCode() const noexcept { return m_code; }

private:
    uint32_t m_code;
};

// Opens a provider context (removing the silent flag on the systems that
// refuse it).
bool AcquireCryptContext(ProviderHandle& context, const wchar_t* container, const wchar_t* provider,
                         uint32_t providerType, uint32_t flags);

// A random key of the algorithm when the material is empty; otherwise the key
// derived from the hash (of hashAlgorithm) of the material.
bool MakeKey(ProviderHandle context, uint32_t algorithm, uint32_t hashAlgorithm, uint32_t flags,
             const uint8_t* material, size_t length, KeyHandle& key);

// The key's blob of the type, encrypted with the exchange key when one is
// given (0: none); false, leaving blob empty, when it cannot be exported.
bool ExportKeyBlob(KeyHandle key, KeyHandle exchangeKey, uint8_t blobType, std::vector<uint8_t>& blob);
bool ImportKeyBlob(ProviderHandle context, const uint8_t* bytes, size_t length, KeyHandle exchangeKey,
                   KeyHandle& key);
// Destroys a key that is present and sets the handle to 0; a failed destroy
// answers false and leaves the handle.
bool DestroyKeyHandle(KeyHandle& key);

// The fixed names recognised as the program's own only for clean-up, and the
// 47-character prefix of every container name the program makes ("Quintrel",
// a blank, a fixed identifier, ":" and a blank).
inline constexpr const wchar_t* kOwnContainerName = L"Quintrel";
inline constexpr const wchar_t* kOwnEnhancedContainerName = L"QuintrelEnhanced";
inline constexpr const wchar_t* kOwnContainerPrefix = L"Quintrel e7c20e5a-cfbf-4251-8e79-d6bbc261ba9b: ";
bool IsOwnContainerName(const std::wstring& name);

// The prefix followed by a new identifier; when none can be made, by the
// current UTC time ("%04d %02d %02d %02d %02d %02d %03d") and two values of
// the C library's random numbers (the second first).
std::wstring MakeUniqueContainerName();

// Deletes the program's own containers of the provider and adds their names
// to deleted; false when the provider cannot be opened, a deletion fails or
// the enumeration ends in an error.
bool DeleteOwnKeyContainers(const wchar_t* provider, std::set<std::wstring>& deleted);
// Both providers, base first; true only when both were cleaned.
bool DeleteAllOwnKeyContainers();
}
