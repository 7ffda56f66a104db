#pragma once
// The logic behind the connection settings dialog's test and automatic
// configuration: the walk over the servers of the current protocol, the
// reactions to each failure code of the proxy, the candidate ways tried in a
// fixed order, and the security-key lines. The window and the network are
// reached through interfaces, so the walk runs the same in the dialog and in
// tests.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CConnectionProxy;
class CConnectionSettings;
class CServerEntry;

// One way of reaching the servers that automatic configuration tries.
struct CAutoConfigCandidate
{
    const wchar_t* name;
    int32_t proxyKind;
    bool proxySwitch;
    bool wpad;
};

// The candidates in the order they are tried.
const std::vector<CAutoConfigCandidate>& AutoConfigCandidates();

// What the credentials prompt came to.
enum ProxyCredentialsResult : int32_t
{
    ProxyCredentialsEntered = 0,
    ProxyCredentialsDeclined = 1,
    ProxyCredentialsSkipped = 2,
};

// The window's side of a test: the running report and the credentials
// prompt.
class IConnectionTestHost
{
public:
    virtual ~IConnectionTestHost() = default;
    // Shows the text at the end of the report at once.
    virtual void AppendReport(const std::wstring& text) = 0;
    // Asks for the proxy's credentials; on ProxyCredentialsEntered the
    // settings hold them.
    virtual ProxyCredentialsResult PromptProxyCredentials(CConnectionProxy& proxy, int32_t code, CServerEntry& entry,
                                                          bool fromAutoConfiguration) = 0;
};

// The network's side of a test: proxies, connection attempts, discovered
// proxies and the program's key stores.
class IConnectionTestNetwork
{
public:
    virtual ~IConnectionTestNetwork() = default;
    // The proxy of the settings' current kind, made to stop at an
    // authentication failure; null for a direct connection.
    virtual std::unique_ptr<CConnectionProxy> MakeProxy(CConnectionSettings& settings) = 0;
    // One connection attempt to the entry through the proxy, with the
    // settings' TCP-provider switch and key directory; its account is
    // appended to the report text.
    virtual bool TestConnection(const CConnectionSettings& settings, CServerEntry& entry,
                                const std::wstring& serverHost, CConnectionProxy* proxy, std::wstring& report) = 0;
    // The failure code of the proxy after a failed attempt (3 and 4:
    // credentials, 5: the discovered proxy failed).
    virtual int32_t ClassifyFailure(const CConnectionProxy* proxy) = 0;
    // Hands the settings' credentials to the proxy.
    virtual void UpdateProxyCredentials(CConnectionSettings& settings, CConnectionProxy& proxy) = 0;
    // Drops the proxy's current discovered proxy; true while an untried one
    // remains to be used.
    virtual bool MoveToNextDiscoveredProxy(CConnectionProxy& proxy) = 0;
    // Whether the key provider (1 or 2) works.
    virtual bool ProbeKeyProvider(int provider) = 0;
    // Deletes the program's key containers in both providers.
    virtual void ResetKeyContainers() = 0;
};

class CConnectionTestRunner
{
public:
    CConnectionTestRunner(CConnectionSettings& settings, IConnectionTestHost& host, IConnectionTestNetwork& network)
        : m_settings(settings), m_host(host), m_network(network)
    {
    }

    // Appends the line of each key provider that works; false, with the
    // failure lines, when neither does.
    bool CheckSecurityKeys();
    // Tests every server of the current protocol; the entries reached, in
    // order. A declined credentials prompt ends the walk.
    std::vector<CServerEntry*> TestConnectors(const std::wstring& testAddress);
    // The results box's text and whether it reports success.
    static std::wstring ResultsText(const std::vector<CServerEntry*>& reached);
    // Tries the candidates in order with the entry; the index of the one that
    // worked (the settings keep it and the test address), or -1 with the
    // settings put back as they were.
    int AutoConfigure(CServerEntry& entry, const std::wstring& testAddress,
                      const std::function<void(const std::wstring&)>& step = {});
    // 1 when the entry was reached through the kind, else 0.
    int TestCandidate(CServerEntry& entry, int32_t kind);

private:
    CConnectionSettings& m_settings;
    IConnectionTestHost& m_host;
    IConnectionTestNetwork& m_network;
};
