#pragma once
// How an account logs in and reaches its servers between runs: the
// remembered login name and password hash, the account's own proxy
// settings and the flags that say which of them count; its byte-stream
// form, and how it fills and is read back from the connection settings.
// The client core keeps one more record as the settings all accounts share.
//
// No secret is ever stored in the clear. The remembered password hash and
// the HTTP proxy's password are sealed: each with a key text made of this
// machine's key text, the field's name and a random salt of its own (so no
// two sealed values share an RC4 key stream), and a check value that tells
// a value sealed on another machine, which then reads as not remembered.

#include "packages/PasswordHashSet.h"

#include <cstdint>
#include <functional>
#include <string>

class CConnectionSettings;

namespace kx
{
class CBitBucket;
}

class CAccountLoginDetails
{
public:
    // Versions written.
    static constexpr uint8_t kVersion = 3;
    static constexpr uint8_t kProxySettingsVersion = 4;

    // Flags.
    static constexpr uint32_t kLoginRemembered = 0x1;
    static constexpr uint32_t kPasswordRemembered = 0x2;
    static constexpr uint32_t kOwnProxySettings = 0x4;
    static constexpr uint32_t kPasswordRememberingAllowed = 0x8;
    // The user allowed, after a warning, a server that neither a key file
    // nor TLS authenticates.
    static constexpr uint32_t kUnauthenticatedServerAllowed = 0x10;
    // What a write keeps (its mask).
    static constexpr uint32_t kKeepLogin = 0x2;
    static constexpr uint32_t kKeepPassword = 0x4;
    static constexpr uint32_t kKeepProxySettings = 0x8;

    // Builds the key text that binds sealed secrets to this machine; false
    // when it cannot be built.
    using KeyTextSource = std::function<bool(std::wstring&)>;

    // The proxy settings of the connection settings, under their names.
    struct ProxySettings
    {
        ProxySettings() = default;
        ProxySettings(const ProxySettings&) = default;
        ProxySettings& operator=(const ProxySettings&) = default;
        // Wipes the passwords.
        ~ProxySettings();

        int32_t ProxyType = 0;
        std::wstring HTTPProxyAddress;
        int32_t HTTPProxyPort = 0;
        bool HTTPRequireLogin = false;
        std::wstring HTTPProxyUsername;
        std::wstring HTTPProxyPassword;
        std::wstring SOCKS4ProxyAddress;
        int32_t SOCKS4ProxyPort = 0;
        bool SOCKS4DNSLookupOnServer = false;
        bool UseWpad = false;
        std::wstring PacScriptUrl;
        // Held in memory only, never written.
        bool AutoHTTPRequireLogin = false;
        std::wstring AutoHTTPProxyUsername;
        std::wstring AutoHTTPProxyPassword;
        std::wstring AutoHTTPLoginProxyHost;
        uint16_t AutoHTTPLoginProxyPort = 0;
    };

    // Proxy settings of a new "Defaults" connection settings record, no
    // remembered login, flags 8.
    CAccountLoginDetails();

    uint32_t GetFlags() const noexcept { return m_flags; }
    void SetFlags(uint32_t flags) noexcept { m_flags = flags; }
    ProxySettings& Proxy() noexcept { return m_proxy; }
    const ProxySettings& Proxy() const noexcept { return m_proxy; }
    // Only the first pair in the set's order is used or written.
    CPasswordHashSet& RememberedLogins() noexcept { return m_logins; }
    const CPasswordHashSet& RememberedLogins() const noexcept { return m_logins; }

    bool HasOwnProxySettings() const noexcept { return (m_flags & kOwnProxySettings) != 0; }
    bool IsPasswordRememberingAllowed() const noexcept { return (m_flags & kPasswordRememberingAllowed) != 0; }
    bool IsUnauthenticatedServerAllowed() const noexcept { return (m_flags & kUnauthenticatedServerAllowed) != 0; }
    bool HasRememberedLogin() const;
    bool HasRememberedPassword() const;
    // Neither remembers a login, or both remember the same first user name
    // (case counts).
    bool IsSameLogin(const CAccountLoginDetails& other) const;

    // The remembered login and password as the flags allow them, then (with
    // the account's own proxy settings) the proxy settings.
    void ApplyTo(CConnectionSettings& settings) const;
    // Remembers the settings' login and login data as the only pair and
    // takes their proxy settings.
    void TakeFrom(const CConnectionSettings& settings);

    // The proxy settings' stream form. Version 4 is version 3 with the HTTP
    // proxy's password field left empty and the password, sealed, after the
    // last field; a password that cannot be sealed (no key text) fails the
    // write, which then writes nothing. Reading takes versions 1 to 4; a read
    // that fails half way keeps what was read.
    bool WriteProxySettings(kx::CBitBucket& bucket) const;
    bool WriteProxySettings(kx::CBitBucket& bucket, const KeyTextSource& keyText) const;
    bool ReadProxySettings(kx::CBitBucket& bucket);
    bool ReadProxySettings(kx::CBitBucket& bucket, const KeyTextSource& keyText);

    // The stream form (version 3) keeping what the mask allows; a secret the
    // mask keeps that cannot be sealed (no key text) fails the write, and the
    // caller keeps what it stored before. Reading takes versions 1 (plain hash), 2 (hash
    // encrypted with the machine's key text) and 3, and changes nothing when
    // it fails.
    bool Write(kx::CBitBucket& bucket, uint32_t keepMask) const;
    bool Write(kx::CBitBucket& bucket, uint32_t keepMask, const KeyTextSource& keyText) const;
    // A password that cannot be opened here (sealed for another user or
    // machine) reads as not remembered. Version 2 was encrypted with the machine's key
    // text alone (machineKeyText); the later forms use the stored-password
    // key text (StoredPasswordKeyText).
    bool Read(kx::CBitBucket& bucket);
    bool Read(kx::CBitBucket& bucket, const KeyTextSource& keyText);
    bool Read(kx::CBitBucket& bucket, const KeyTextSource& keyText, const KeyTextSource& machineKeyText);

private:
    static bool ReadProxySettings(kx::CBitBucket& bucket, const KeyTextSource& keyText, ProxySettings& proxy);

    ProxySettings m_proxy;
    CPasswordHashSet m_logins;
    uint32_t m_flags = kPasswordRememberingAllowed;
};
