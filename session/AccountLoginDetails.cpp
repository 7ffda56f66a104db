#include "session/AccountLoginDetails.h"

#include "NetUtils/ConnectionSettings.h"
#include "foundation/BitBucket.h"
#include "foundation/CryptHash.h"
#include "platform/system/DebugOutput.h"
#include "platform/security/RandomSource.h"
#include "platform/security/SecureWipe.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace
{
constexpr uint8_t kFirstProxyInnerBucketVersion = 3;
constexpr uint8_t kFirstEncryptedHashVersion = 2;

// Sealed secrets: a random salt, then RC4 (CPasswordHash::Encrypt) of the
// secret followed by the first bytes of the MD5 digest of salt and secret,
// keyed by the machine's key text, the field's name and the salt.
constexpr size_t kSaltSize = 16;
constexpr size_t kCheckSize = 8;
constexpr const wchar_t* kPasswordHashField = L"PasswordHash";
constexpr const wchar_t* kHttpProxyPasswordField = L"HTTPProxyPassword";

enum class OpenResult
{
    Opened,
    // Sealed on another machine (or no key text here): the secret is lost.
    NotOpened,
    Malformed
};

bool SealingKeyText(const CAccountLoginDetails::KeyTextSource& source, const wchar_t* field, const uint8_t* salt,
                    std::wstring& keyText)
{
    std::wstring machine;
    if (!source || !source(machine))
        return false;
    static constexpr wchar_t kHex[] = L"0123456789abcdef";
    keyText = machine + L'|' + field + L'|';
    platform::SecureWipe(machine);
    for (size_t i = 0; i < kSaltSize; ++i)
    {
        keyText += kHex[salt[i] >> 4];
        keyText += kHex[salt[i] & 15];
    }
    return true;
}

bool CheckValue(const uint8_t* salt, const uint8_t* secret, size_t size, std::vector<uint8_t>& check)
{
    std::vector<uint8_t> input(salt, salt + kSaltSize);
    input.insert(input.end(), secret, secret + size);
    const bool made = HashMd5(input.data(), input.size(), check);
    platform::SecureWipe(input);
    if (made)
        check.resize(kCheckSize);
    return made;
}

bool Seal(const std::vector<uint8_t>& secret, const wchar_t* field,
          const CAccountLoginDetails::KeyTextSource& source, std::vector<uint8_t>& sealed)
{
    sealed.clear();
    if (secret.empty())
        return true;
    uint8_t salt[kSaltSize];
    std::wstring keyText;
    std::vector<uint8_t> check;
    if (!platform::GenerateRandomBytes(salt, sizeof salt) || !SealingKeyText(source, field, salt, keyText) ||
        !CheckValue(salt, secret.data(), secret.size(), check))
        return false;
    std::vector<uint8_t> plain = secret;
    plain.insert(plain.end(), check.begin(), check.end());
    bool done = false;
    try
    {
        const CPasswordHash encrypted = CPasswordHash(plain).Encrypt(keyText);
        sealed.assign(salt, salt + kSaltSize);
        sealed.insert(sealed.end(), encrypted.GetBytes().begin(), encrypted.GetBytes().end());
        done = true;
    }
    catch (const std::exception&)
    {
        sealed.clear();
    }
    platform::SecureWipe(plain);
    platform::SecureWipe(keyText);
    return done;
}

OpenResult Open(const std::vector<uint8_t>& sealed, const wchar_t* field,
                const CAccountLoginDetails::KeyTextSource& source, std::vector<uint8_t>& secret)
{
    platform::SecureWipe(secret);
    if (sealed.empty())
        return OpenResult::Opened;
    if (sealed.size() < kSaltSize + kCheckSize + 1)
        return OpenResult::Malformed;
    std::wstring keyText;
    if (!SealingKeyText(source, field, sealed.data(), keyText))
        return OpenResult::NotOpened;
    std::vector<uint8_t> plain;
    try
    {
        const CPasswordHash encrypted(std::vector<uint8_t>(sealed.begin() + kSaltSize, sealed.end()));
        plain = encrypted.Decrypt(keyText).GetBytes();
    }
    catch (const std::exception&)
    {
        platform::SecureWipe(keyText);
        return OpenResult::NotOpened;
    }
    platform::SecureWipe(keyText);
    const size_t size = plain.size() - kCheckSize;
    std::vector<uint8_t> check;
    const bool matches = CheckValue(sealed.data(), plain.data(), size, check) &&
                         std::equal(check.begin(), check.end(), plain.begin() + static_cast<ptrdiff_t>(size));
    if (matches)
        secret.assign(plain.begin(), plain.begin() + static_cast<ptrdiff_t>(size));
    platform::SecureWipe(plain);
    return matches ? OpenResult::Opened : OpenResult::NotOpened;
}

std::vector<uint8_t> Utf16Bytes(const std::wstring& text)
{
    std::string bytes = platform::ToUtf16LE(text);
    std::vector<uint8_t> result(bytes.begin(), bytes.end());
    platform::SecureWipe(bytes.data(), bytes.size());
    return result;
}

// A stored port that no port can be reads as none.
uint16_t Port(int32_t value)
{
    return value < 0 || value > 0xFFFF ? 0 : static_cast<uint16_t>(value);
}

const CPasswordHashSet::CEntry* FirstPair(const std::set<CPasswordHashSet::CEntry>& entries)
{
    return entries.empty() ? nullptr : &*entries.begin();
}

CAccountLoginDetails::KeyTextSource StoredKeyTextSource()
{
    return [](std::wstring& text) { return StoredPasswordKeyText(text); };
}

CAccountLoginDetails::KeyTextSource MachineKeyTextSource()
{
    return [](std::wstring& text) { return MachineKeyText(text); };
}
}

CAccountLoginDetails::ProxySettings::~ProxySettings()
{
    platform::SecureWipe(HTTPProxyPassword);
    platform::SecureWipe(AutoHTTPProxyPassword);
}

CAccountLoginDetails::CAccountLoginDetails()
{
    const CConnectionSettings defaults(CConnectionSettings::kDefaultsName, nullptr);
    m_proxy.ProxyType = defaults.ProxyType;
    m_proxy.HTTPProxyAddress = defaults.HTTPProxyAddress;
    m_proxy.HTTPProxyPort = defaults.HTTPProxyPort;
    m_proxy.HTTPRequireLogin = defaults.HTTPRequireLogin != 0;
    m_proxy.HTTPProxyUsername = defaults.HTTPProxyUsername;
    m_proxy.HTTPProxyPassword = defaults.HTTPProxyPassword;
    m_proxy.SOCKS4ProxyAddress = defaults.SOCKS4ProxyAddress;
    m_proxy.SOCKS4ProxyPort = defaults.SOCKS4ProxyPort;
    m_proxy.SOCKS4DNSLookupOnServer = defaults.SOCKS4DNSLookupOnServer != 0;
    m_proxy.UseWpad = defaults.UseWpad;
    m_proxy.PacScriptUrl = defaults.PacScriptUrl;
    m_proxy.AutoHTTPRequireLogin = defaults.AutoHTTPRequireLogin != 0;
}

bool CAccountLoginDetails::HasRememberedLogin() const
{
    const auto entries = m_logins.GetEntries();
    const auto* first = FirstPair(entries);
    return (m_flags & kLoginRemembered) && first && !first->userName.empty();
}

bool CAccountLoginDetails::HasRememberedPassword() const
{
    constexpr uint32_t kAll = kLoginRemembered | kPasswordRemembered | kPasswordRememberingAllowed;
    const auto entries = m_logins.GetEntries();
    const auto* first = FirstPair(entries);
    return (m_flags & kAll) == kAll && first && !first->userName.empty() && !first->hash.IsEmpty();
}

bool CAccountLoginDetails::IsSameLogin(const CAccountLoginDetails& other) const
{
    const bool mine = (m_flags & kLoginRemembered) != 0;
    const bool theirs = (other.m_flags & kLoginRemembered) != 0;
    if (mine != theirs)
        return false;
    if (!mine)
        return true;
    const auto myEntries = m_logins.GetEntries();
    const auto otherEntries = other.m_logins.GetEntries();
    const auto* myFirst = FirstPair(myEntries);
    const auto* otherFirst = FirstPair(otherEntries);
    return (myFirst ? myFirst->userName : std::wstring()) == (otherFirst ? otherFirst->userName : std::wstring());
}

void CAccountLoginDetails::ApplyTo(CConnectionSettings& settings) const
{
    settings.AllowUnauthenticatedServer = IsUnauthenticatedServerAllowed();
    const auto entries = m_logins.GetEntries();
    if (const auto* first = FirstPair(entries); first && !first->userName.empty() && (m_flags & kLoginRemembered))
    {
        settings.PreviousLogin = first->userName;
        constexpr uint32_t kAll = kLoginRemembered | kPasswordRemembered | kPasswordRememberingAllowed;
        if ((m_flags & kAll) == kAll && !first->hash.IsEmpty())
        {
            platform::SecureWipe(settings.PreviousLoginData);
            settings.PreviousLoginData = first->hash.GetBytes();
        }
    }
    if (!(m_flags & kOwnProxySettings))
        return;
    settings.ProxyType = m_proxy.ProxyType;
    settings.UseProxyServer = m_proxy.ProxyType != 0 ? 1 : 0;
    settings.HTTPProxyAddress = m_proxy.HTTPProxyAddress;
    settings.HTTPProxyPort = Port(m_proxy.HTTPProxyPort);
    settings.HTTPRequireLogin = m_proxy.HTTPRequireLogin ? 1 : 0;
    settings.HTTPProxyUsername = m_proxy.HTTPProxyUsername;
    platform::SecureWipe(settings.HTTPProxyPassword);
    settings.HTTPProxyPassword = m_proxy.HTTPProxyPassword;
    settings.SOCKS4ProxyAddress = m_proxy.SOCKS4ProxyAddress;
    settings.SOCKS4ProxyPort = Port(m_proxy.SOCKS4ProxyPort);
    settings.SOCKS4DNSLookupOnServer = m_proxy.SOCKS4DNSLookupOnServer ? 1 : 0;
    settings.UseWpad = m_proxy.UseWpad;
    settings.PacScriptUrl = m_proxy.PacScriptUrl;
    settings.AutoHTTPRequireLogin = m_proxy.AutoHTTPRequireLogin ? 1 : 0;
    settings.AutoHTTPProxyUsername = m_proxy.AutoHTTPProxyUsername;
    platform::SecureWipe(settings.AutoHTTPProxyPassword);
    settings.AutoHTTPProxyPassword = m_proxy.AutoHTTPProxyPassword;
    settings.AutoHTTPLoginProxyHost = m_proxy.AutoHTTPLoginProxyHost;
    settings.AutoHTTPLoginProxyPort = m_proxy.AutoHTTPLoginProxyPort;
}

void CAccountLoginDetails::TakeFrom(const CConnectionSettings& settings)
{
    m_flags = settings.AllowUnauthenticatedServer ? m_flags | kUnauthenticatedServerAllowed
                                                  : m_flags & ~kUnauthenticatedServerAllowed;
    m_logins = CPasswordHashSet();
    m_logins.Remember(settings.PreviousLogin, CPasswordHash(settings.PreviousLoginData));
    m_proxy.ProxyType = settings.ProxyType;
    m_proxy.HTTPProxyAddress = settings.HTTPProxyAddress;
    m_proxy.HTTPProxyPort = settings.HTTPProxyPort;
    m_proxy.HTTPRequireLogin = settings.HTTPRequireLogin != 0;
    m_proxy.HTTPProxyUsername = settings.HTTPProxyUsername;
    platform::SecureWipe(m_proxy.HTTPProxyPassword);
    m_proxy.HTTPProxyPassword = settings.HTTPProxyPassword;
    m_proxy.SOCKS4ProxyAddress = settings.SOCKS4ProxyAddress;
    m_proxy.SOCKS4ProxyPort = settings.SOCKS4ProxyPort;
    m_proxy.SOCKS4DNSLookupOnServer = settings.SOCKS4DNSLookupOnServer != 0;
    m_proxy.UseWpad = settings.UseWpad;
    m_proxy.PacScriptUrl = settings.PacScriptUrl;
    m_proxy.AutoHTTPRequireLogin = settings.AutoHTTPRequireLogin != 0;
    m_proxy.AutoHTTPProxyUsername = settings.AutoHTTPProxyUsername;
    platform::SecureWipe(m_proxy.AutoHTTPProxyPassword);
    m_proxy.AutoHTTPProxyPassword = settings.AutoHTTPProxyPassword;
    m_proxy.AutoHTTPLoginProxyHost = settings.AutoHTTPLoginProxyHost;
    m_proxy.AutoHTTPLoginProxyPort = settings.AutoHTTPLoginProxyPort;
}

bool CAccountLoginDetails::WriteProxySettings(kx::CBitBucket& bucket) const
{
    return WriteProxySettings(bucket, StoredKeyTextSource());
}

bool CAccountLoginDetails::WriteProxySettings(kx::CBitBucket& bucket, const KeyTextSource& keyText) const
{
    // The password's own field stays empty; the sealed password follows the
    // last field, where readers of the older form never look.
    // A password that cannot be sealed here fails the write: the caller
    // keeps what it stored before rather than lose the password.
    std::vector<uint8_t> password = Utf16Bytes(m_proxy.HTTPProxyPassword);
    std::vector<uint8_t> sealed;
    const bool sealedHere = Seal(password, kHttpProxyPasswordField, keyText, sealed);
    platform::SecureWipe(password);
    if (!sealedHere)
        return false;
    kx::CBitBucket inner;
    inner.SetCodec(bucket.GetCodec().GetWriteEncoding());
    const uint8_t version = kProxySettingsVersion;
    return inner.WriteInt32(m_proxy.ProxyType) && inner.WriteString(m_proxy.HTTPProxyAddress) &&
           inner.WriteInt32(m_proxy.HTTPProxyPort) && inner.WriteBool(m_proxy.HTTPRequireLogin) &&
           inner.WriteString(m_proxy.HTTPProxyUsername) && inner.WriteString(std::wstring()) &&
           inner.WriteString(m_proxy.SOCKS4ProxyAddress) && inner.WriteInt32(m_proxy.SOCKS4ProxyPort) &&
           inner.WriteBool(m_proxy.SOCKS4DNSLookupOnServer) && inner.WriteBool(m_proxy.UseWpad) &&
           inner.WriteStdString(m_proxy.PacScriptUrl) && inner.WriteSizedBytes(sealed) && bucket.Write(&version, 1) &&
           bucket.WriteSizedBytes(inner);
}

bool CAccountLoginDetails::ReadProxySettings(kx::CBitBucket& bucket)
{
    return ReadProxySettings(bucket, StoredKeyTextSource(), m_proxy);
}

bool CAccountLoginDetails::ReadProxySettings(kx::CBitBucket& bucket, const KeyTextSource& keyText)
{
    return ReadProxySettings(bucket, keyText, m_proxy);
}

bool CAccountLoginDetails::ReadProxySettings(kx::CBitBucket& bucket, const KeyTextSource& keyText,
                                             ProxySettings& proxy)
{
    uint8_t version = 0;
    if (!bucket.Read(&version, 1) || version == 0 || version > kProxySettingsVersion)
        return false;
    kx::CBitBucket inner;
    kx::CBitBucket* source = &bucket;
    bool read = true;
    if (version >= kFirstProxyInnerBucketVersion)
    {
        read = bucket.ReadBucket(inner);
        source = &inner;
    }
    int32_t proxyType = 0;
    read = read && source->ReadInt32(proxyType) && source->ReadString(proxy.HTTPProxyAddress) &&
           source->ReadInt32(proxy.HTTPProxyPort) && source->ReadBool(proxy.HTTPRequireLogin) &&
           source->ReadString(proxy.HTTPProxyUsername) && source->ReadString(proxy.HTTPProxyPassword) &&
           source->ReadString(proxy.SOCKS4ProxyAddress) && source->ReadInt32(proxy.SOCKS4ProxyPort) &&
           source->ReadBool(proxy.SOCKS4DNSLookupOnServer);
    proxy.ProxyType = read ? proxyType : 0;
    if (!read || version < kFirstProxyInnerBucketVersion)
    {
        proxy.UseWpad = false;
        proxy.PacScriptUrl.clear();
        proxy.AutoHTTPRequireLogin = false;
        return read;
    }
    if (!source->ReadBool(proxy.UseWpad) || !source->ReadStdString(proxy.PacScriptUrl))
        return false;
    if (version < kProxySettingsVersion)
        return true;
    std::vector<uint8_t> sealed;
    std::vector<uint8_t> password;
    if (!source->ReadBlob(sealed))
        return false;
    const OpenResult opened = Open(sealed, kHttpProxyPasswordField, keyText, password);
    if (opened == OpenResult::Malformed || password.size() % 2 != 0)
    {
        platform::SecureWipe(password);
        return false;
    }
    if (!sealed.empty())
    {
        platform::SecureWipe(proxy.HTTPProxyPassword);
        proxy.HTTPProxyPassword = platform::FromUtf16LE(password.data(), password.size() / 2);
        if (opened == OpenResult::NotOpened)
            platform::OutputDebugString(L"The stored HTTP proxy password was sealed for another user or machine "
                                        L"and is dropped.");
    }
    platform::SecureWipe(password);
    return true;
}

bool CAccountLoginDetails::Write(kx::CBitBucket& bucket, uint32_t keepMask) const
{
    return Write(bucket, keepMask, StoredKeyTextSource());
}

bool CAccountLoginDetails::Write(kx::CBitBucket& bucket, uint32_t keepMask, const KeyTextSource& keyText) const
{
    uint32_t flags = m_flags;
    if (!(keepMask & kKeepPassword))
        flags &= ~kPasswordRemembered;
    if (!(keepMask & kKeepProxySettings))
        flags &= ~kOwnProxySettings;
    if (!(keepMask & kKeepLogin))
        flags &= ~kLoginRemembered;
    const auto entries = m_logins.GetEntries();
    const auto* first = FirstPair(entries);
    // (The allowance of an unauthenticated server is the user's choice, not
    // part of the login: it stays.)
    if ((flags & (kLoginRemembered | kPasswordRemembered)) && !first)
        flags &= kOwnProxySettings | kUnauthenticatedServerAllowed;

    // A remembered password that cannot be sealed here (no key text) fails
    // the write before anything is written.
    std::vector<uint8_t> sealed;
    if ((flags & kPasswordRemembered) && !Seal(first->hash.GetBytes(), kPasswordHashField, keyText, sealed))
        return false;

    const uint8_t version = kVersion;
    if (!bucket.Write(&version, 1) || !bucket.WriteUInt32(flags))
        return false;
    if ((flags & kOwnProxySettings) && !WriteProxySettings(bucket, keyText))
        return false;
    if ((flags & kLoginRemembered) && !bucket.WriteString(first->userName))
        return false;
    return !(flags & kPasswordRemembered) || bucket.WriteSizedBytes(sealed);
}

bool CAccountLoginDetails::Read(kx::CBitBucket& bucket)
{
    return Read(bucket, StoredKeyTextSource(), MachineKeyTextSource());
}

bool CAccountLoginDetails::Read(kx::CBitBucket& bucket, const KeyTextSource& keyText)
{
    return Read(bucket, keyText, keyText);
}

bool CAccountLoginDetails::Read(kx::CBitBucket& bucket, const KeyTextSource& keyText,
                                const KeyTextSource& machineKeyText)
{
    uint8_t version = 0;
    uint32_t flags = 0;
    if (!bucket.Read(&version, 1) || version == 0 || version > kVersion || !bucket.ReadUInt32(flags))
        return false;
    ProxySettings proxy = m_proxy;
    if ((flags & kOwnProxySettings) && !ReadProxySettings(bucket, keyText, proxy))
        return false;
    std::wstring userName;
    if ((flags & kLoginRemembered) && !bucket.ReadString(userName))
        return false;
    CPasswordHash hash;
    if (flags & kPasswordRemembered)
    {
        std::vector<uint8_t> stored;
        if (!bucket.ReadBlob(stored))
            return false;
        if (version < kFirstEncryptedHashVersion)
            hash.SetBytes(std::move(stored));
        else if (version == kFirstEncryptedHashVersion)
        {
            // Encrypted with the machine's key text alone. One that cannot
            // be opened here loads without the password.
            std::wstring machine;
            bool opened = false;
            if (machineKeyText && machineKeyText(machine))
            {
                try
                {
                    hash = CPasswordHash(std::move(stored)).Decrypt(machine);
                    opened = true;
                }
                catch (const CPasswordHash::XDecryptionFailed&)
                {
                }
            }
            platform::SecureWipe(machine);
            if (!opened)
            {
                flags &= ~kPasswordRemembered;
                platform::OutputDebugString(L"The remembered password could not be decrypted on this machine and "
                                            L"is dropped.");
            }
        }
        else
        {
            std::vector<uint8_t> bytes;
            switch (Open(stored, kPasswordHashField, keyText, bytes))
            {
            case OpenResult::Malformed:
                return false;
            case OpenResult::NotOpened:
                // Sealed on another machine: the password must be typed again.
                flags &= ~kPasswordRemembered;
                platform::OutputDebugString(L"The remembered password was sealed for another user or machine and "
                                            L"is dropped.");
                break;
            case OpenResult::Opened:
                hash.SetBytes(std::move(bytes));
                break;
            }
            platform::SecureWipe(bytes);
        }
    }
    CPasswordHashSet logins;
    if (flags & kLoginRemembered)
        logins.Remember(userName, hash);
    m_logins = logins;
    m_proxy = proxy;
    m_flags = flags;
    return true;
}
