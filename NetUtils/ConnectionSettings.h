#pragma once
// How one account reaches its servers: the server and login to dial, TLS or
// not, directly or through which kind of proxy, and the port of each service
// in each transport mode. The account fills one record from its stored
// details, the connection settings dialog edits a copy, and both ask the
// record for the proxy a connection attempt needs. The record is not stored
// here: the account stores and restores its fields.
//
// Credentials go only to proxies the user configured: the HTTP proxy's to
// the HTTP proxy of this record, the automatic ones (for HTTP proxies that a
// proxy auto-configuration script names) only to the one proxy the user gave
// them for when that proxy asked (AutoHTTPLoginProxyHost and port, recorded
// by ApplyProxyCredentials), never to another proxy a script names.
//
// Used by one thread at a time.

#include "NetUtils/ServerEntry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CConnectionProxy;
class CKeyDirectory;

namespace platform
{
class IInternetOptions;
}

class CConnectionSettings
{
public:
    // Proxy types.
    static constexpr int32_t kProxyNone = 0;
    static constexpr int32_t kProxyHttp = 1;
    static constexpr int32_t kProxySocks4 = 2;
    static constexpr int32_t kProxySocks4a = 3;
    static constexpr int32_t kProxyGatewaySsl = 4;
    static constexpr int32_t kProxyGatewayHttp = 5;
    static constexpr int32_t kProxyAutoConfigured = 6;

    // String resources of the built-in entries' names and descriptions.
    static constexpr uint32_t kTradingServerName = 24503;
    static constexpr uint32_t kTradingServerDescription = 24504;
    static constexpr uint32_t kChatServerName = 24505;
    static constexpr uint32_t kChatServerDescription = 24506;

    // The account's default set is named so.
    static constexpr const wchar_t* kDefaultsName = L"Defaults";

    // The key directory is not owned and may be null.
    CConnectionSettings(std::wstring name, CKeyDirectory* keyDirectory);
    // Copies every field, the key directory and StopAtProxyAuthFailure
    // included, and every server entry with its id.
    CConnectionSettings(const CConnectionSettings& other);
    // Copies every field but the key directory and StopAtProxyAuthFailure
    // (this record keeps its own) and replaces the server entries with
    // copies of the other's, ids kept.
    CConnectionSettings& operator=(const CConnectionSettings& other);
    // Wipes the passwords.
    ~CConnectionSettings();

    const std::wstring& GetName() const noexcept { return m_name; }
    void SetName(const std::wstring& name) { m_name = name; }
    CKeyDirectory* GetKeyDirectory() const noexcept { return m_keyDirectory; }

    // 2 with TLS through a proxy, 1 with TLS alone, else 0.
    int32_t GetTransportMode() const noexcept;
    bool UsesMicrosoftTcpProvider() const noexcept { return UseMicrosoftTcpProvider != 0; }

    // The first entry, in id order, of the type and mode; null for none.
    CServerEntry* FindServerEntry(ConnectionType connectionType, int32_t transportMode) const;
    // The same in the current transport mode.
    CServerEntry* FindServerEntry(ConnectionType connectionType) const;
    // False when an entry with the new id is held already.
    bool AddServerEntry(ConnectionType connectionType, int32_t transportMode, const std::wstring& name,
                        const std::wstring& description, int32_t defaultPort, int32_t port);
    // The built-in entries of the service in modes 0, 2 and 1; true when all
    // three were added (the first failure stops).
    bool AddTradingServerEntries();
    bool AddChatServerEntries();
    // Appends every entry in id order; true when one was appended.
    bool ListServerEntries(std::vector<CServerEntry*>& list) const;
    int32_t GetEntryCount() const noexcept { return m_entryCount; }

    // Takes over the proxy configuration of the system.
    void ImportSystemProxySettings();
    void ImportSystemProxySettings(platform::IInternetOptions& options);

    // A new proxy for ProxyType; false and nothing for a type without one.
    bool CreateProxy(std::unique_ptr<CConnectionProxy>& proxy) const;
    // Puts the current credentials into the proxy (null is ignored): the HTTP
    // proxy's into an HTTP proxy, the automatic ones into a proxy found by
    // script, bound to the route that proxy tried last, which is then
    // recorded here as the proxy the automatic credentials belong to.
    void ApplyProxyCredentials(CConnectionProxy* proxy);

    std::wstring PreviousServer;
    std::wstring PreviousLogin;
    std::vector<uint8_t> PreviousLoginData;
    int32_t UseProxyServer = 0;
    int32_t UseSSL = 0;
    int32_t ProxyType = kProxyNone;
    bool UseWpad = true;
    std::wstring PacScriptUrl;
    bool StopAtProxyAuthFailure = false;
    int32_t AutoHTTPRequireLogin = 0;
    std::wstring AutoHTTPProxyUsername;
    std::wstring AutoHTTPProxyPassword;
    // The proxy named by a script that the automatic credentials were given
    // for; empty host: none yet, so they go to no proxy.
    std::wstring AutoHTTPLoginProxyHost;
    uint16_t AutoHTTPLoginProxyPort = 0;
    std::wstring HTTPProxyAddress;
    uint16_t HTTPProxyPort = 80;
    int32_t HTTPRequireLogin = 0;
    std::wstring HTTPProxyUsername;
    std::wstring HTTPProxyPassword;
    int32_t SOCKS4DNSLookupOnServer = 0;
    uint16_t SOCKS4ProxyPort = 1080;
    std::wstring SOCKS4ProxyAddress;
    int32_t UseMicrosoftTcpProvider = 1;
    // The account lets its connections log in to a server that neither a key
    // file nor TLS authenticates.
    bool AllowUnauthenticatedServer = false;

private:
    void CopyFields(const CConnectionSettings& other);
    void CopyEntries(const CConnectionSettings& other);
    bool AddBuiltInEntries(ConnectionType connectionType, uint32_t nameId, uint32_t descriptionId,
                           const int32_t (&ports)[3]);

    std::wstring m_name;
    CKeyDirectory* m_keyDirectory;
    int32_t m_entryCount = 0;
    std::map<int32_t, std::unique_ptr<CServerEntry>> m_entries;
};
