#include "foundation/KXCrypto.h"

#include "foundation/OsVersion.h"
#include "foundation/SystemTime.h"
#include "platform/text/Guid.h"
#include "platform/text/Text.h"

#include <cstdio>
#include <cstdlib>

namespace crypto = platform::legacy_crypto;

namespace KXCrypto
{
namespace
{
std::wstring CryptoErrorText(const char* operation, uint32_t code)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s failed with error code 0x%x.", operation, code);
    return platform::FromAnsi(text);
}

bool RefusesSilentFlag()
{
    return IsWindowsNT4() || IsWindows98() || IsWindowsME();
}
}

XCryptoError::XCryptoError(const char* operation, uint32_t code)
    : kx::_std_exception<std::exception>(CryptoErrorText(operation, code)), m_code(code)
{
}

bool AcquireCryptContext(ProviderHandle& context, const wchar_t* container, const wchar_t* provider,
                         uint32_t providerType, uint32_t flags)
{
    if (RefusesSilentFlag())
        flags &= ~crypto::kSilent;
    return crypto::AcquireContext(context, container, provider, providerType, flags);
}

bool MakeKey(ProviderHandle context, uint32_t algorithm, uint32_t hashAlgorithm, uint32_t flags,
             const uint8_t* material, size_t length, KeyHandle& key)
{
    if (length == 0)
        return crypto::GenerateKey(context, algorithm, flags, key);
    if (length > UINT32_MAX)
        return false;
    HashHandle hash = 0;
    if (!crypto::CreateHash(context, hashAlgorithm, 0, 0, hash))
        return false;
    const bool ok = crypto::HashData(hash, material, static_cast<uint32_t>(length)) &&
                    crypto::DeriveKey(context, algorithm, hash, flags, key);
    crypto::DestroyHash(hash);
    return ok;
}

bool ExportKeyBlob(KeyHandle key, KeyHandle exchangeKey, uint8_t blobType, std::vector<uint8_t>& blob)
{
    blob.clear();
    uint32_t size = 0;
    if (!crypto::ExportKey(key, exchangeKey, blobType, 0, nullptr, size))
        return false;
    std::vector<uint8_t> bytes(size);
    if (!crypto::ExportKey(key, exchangeKey, blobType, 0, bytes.data(), size))
        return false;
    bytes.resize(size);
    blob.swap(bytes);
    return true;
}

bool ImportKeyBlob(ProviderHandle context, const uint8_t* bytes, size_t length, KeyHandle exchangeKey,
                   KeyHandle& key)
{
    if (length > UINT32_MAX)
        return false;
    return crypto::ImportKey(context, bytes, static_cast<uint32_t>(length), exchangeKey, 0, key);
}

bool DestroyKeyHandle(KeyHandle& key)
{
    if (key == 0)
        return true;
    if (!crypto::DestroyKey(key))
        return false;
    key = 0;
    return true;
}

bool IsOwnContainerName(const std::wstring& name)
{
    return name == kOwnContainerName || name == kOwnEnhancedContainerName ||
           name.compare(0, std::char_traits<wchar_t>::length(kOwnContainerPrefix), kOwnContainerPrefix) == 0;
}

std::wstring MakeUniqueContainerName()
{
    GUID guid;
    if (platform::CreateGuid(guid))
        return kOwnContainerPrefix + platform::FromAnsi(platform::GuidToText(guid));
    const CSystemTime now = CSystemTime::Now();
    char time[64];
    std::snprintf(time, sizeof time, "%04d %02d %02d %02d %02d %02d %03d", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond, now.wMilliseconds);
    const int first = std::rand();
    const int second = std::rand();
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, "%d%d", second, first);
    return kOwnContainerPrefix + platform::FromAnsi(time) + platform::FromAnsi(numbers);
}

bool DeleteOwnKeyContainers(const wchar_t* provider, std::set<std::wstring>& deleted)
{
    ProviderHandle context = 0;
    if (!AcquireCryptContext(context, nullptr, provider, crypto::kProviderTypeRsaFull, crypto::kVerifyContext))
        return false;
    uint32_t size = 0;
    bool ok = crypto::GetProvParam(context, crypto::kProvParamEnumContainers, nullptr, size, crypto::kEnumFirst);
    std::vector<std::wstring> own;
    if (ok)
    {
        std::vector<uint8_t> buffer(size + 1, 0);
        uint32_t flags = crypto::kEnumFirst;
        for (;;)
        {
            uint32_t length = size;
            if (!crypto::GetProvParam(context, crypto::kProvParamEnumContainers, buffer.data(), length, flags))
            {
                ok = crypto::GetLastError() == crypto::kErrorNoMoreItems;
                break;
            }
            flags = 0;
            const std::wstring name = platform::FromAnsi(reinterpret_cast<const char*>(buffer.data()));
            if (IsOwnContainerName(name))
                own.push_back(name);
        }
    }
    crypto::ReleaseContext(context);
    for (const std::wstring& name : own)
    {
        ProviderHandle none = 0;
        if (AcquireCryptContext(none, name.c_str(), provider, crypto::kProviderTypeRsaFull, crypto::kDeleteKeyset))
            deleted.insert(name);
        else
            ok = false;
    }
    return ok;
}

bool DeleteAllOwnKeyContainers()
{
    std::set<std::wstring> deleted;
    const bool base = DeleteOwnKeyContainers(crypto::kBaseProviderName, deleted);
    const bool enhanced = DeleteOwnKeyContainers(crypto::kEnhancedProviderName, deleted);
    return base && enhanced;
}
}
