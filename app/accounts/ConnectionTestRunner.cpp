#include "app/accounts/ConnectionTestRunner.h"

#include "NetUtils/ConnectionProxy.h"
#include "NetUtils/ConnectionSettings.h"
#include "NetUtils/ServerEntry.h"

const std::vector<CAutoConfigCandidate>& AutoConfigCandidates()
{
    static const std::vector<CAutoConfigCandidate> candidates = {
        {L"Direct Connection", CConnectionSettings::kProxyNone, false, false},
        {L"ZQProxy (SSL via port 443)", CConnectionSettings::kProxyGatewaySsl, true, false},
        {L"ZQProxy (HTTP via port 80)", CConnectionSettings::kProxyGatewayHttp, true, false},
        {L"Automatic Proxy Detection via WPAD", CConnectionSettings::kProxyAutoConfigured, true, true},
        {L"Automatic Detection via PAC", CConnectionSettings::kProxyAutoConfigured, true, false},
        {L"SOCKS4 Proxy", CConnectionSettings::kProxySocks4, true, false},
        {L"SOCKS4 Proxy (DNS Based)", CConnectionSettings::kProxySocks4a, true, false},
        {L"HTTP Proxy", CConnectionSettings::kProxyHttp, true, false},
    };
    return candidates;
}

bool CConnectionTestRunner::CheckSecurityKeys()
{
    const bool first = m_network.ProbeKeyProvider(1);
    if (first)
        m_host.AppendReport(L"Security key 1 OK.\n");
    const bool second = m_network.ProbeKeyProvider(2);
    if (second)
        m_host.AppendReport(L"Security key 2 OK.\n");
    if (first || second)
        return true;
    m_host.AppendReport(L"Security Error: Unable to setup security keys.\n");
    m_host.AppendReport(L"Unable to connect to any server from this workstation.\n\n");
    return false;
}

std::vector<CServerEntry*> CConnectionTestRunner::TestConnectors(const std::wstring& testAddress)
{
    std::unique_ptr<CConnectionProxy> proxy = m_network.MakeProxy(m_settings);
    std::vector<CServerEntry*> entries;
    m_settings.ListServerEntries(entries);
    const int32_t protocol = m_settings.GetTransportMode();
    std::vector<CServerEntry*> reached;
    size_t cursor = 0;
    while (cursor < entries.size())
    {
        CServerEntry& entry = *entries[cursor];
        if (entry.GetTransportMode() != protocol)
        {
            ++cursor;
            continue;
        }
        std::wstring report;
        const bool connected = m_network.TestConnection(m_settings, entry, testAddress, proxy.get(), report);
        m_host.AppendReport(report);
        if (connected)
        {
            m_host.AppendReport(L"Test Successful.\n\n");
            reached.push_back(&entry);
            ++cursor;
            continue;
        }
        const int32_t code = proxy ? m_network.ClassifyFailure(proxy.get()) : 0;
        if (code == 3 || code == 4)
        {
            m_host.AppendReport(L"HTTP Proxy Authentication Failed.\n\n");
            const ProxyCredentialsResult result = m_host.PromptProxyCredentials(*proxy, code, entry, false);
            if (result == ProxyCredentialsEntered)
            {
                m_host.AppendReport(L"Re-starting the connection test.\n\n");
                m_network.UpdateProxyCredentials(m_settings, *proxy);
                continue;
            }
            m_host.AppendReport(L"HTTP Proxy credentials not provided.\n");
            if (result == ProxyCredentialsDeclined)
            {
                m_host.AppendReport(L"Terminating Connection Test.\n\n");
                break;
            }
            // Skipped: the same server again only while another discovered
            // proxy is left, else the attempt has failed.
            if (m_network.MoveToNextDiscoveredProxy(*proxy))
            {
                m_host.AppendReport(L"Trying another PAC/WPAD discovered proxy.\n\n");
                continue;
            }
        }
        else if (code == 5)
        {
            m_host.AppendReport(L"PAC/WPAD discovered proxy failed.\n");
            if (m_network.MoveToNextDiscoveredProxy(*proxy))
            {
                m_host.AppendReport(L"Trying next PAC/WPAD discovered proxy.\n\n");
                continue;
            }
        }
        m_host.AppendReport(L"Test Failed.\n\n");
        ++cursor;
    }
    return reached;
}

std::wstring CConnectionTestRunner::ResultsText(const std::vector<CServerEntry*>& reached)
{
    if (reached.empty())
        return L"Connection test unsuccessful.\n";
    std::wstring text = L"The following servers were successfully connected to:\n";
    for (const CServerEntry* entry : reached)
        text += L"    " + entry->GetDescription() + L"\n";
    return text;
}

int CConnectionTestRunner::TestCandidate(CServerEntry& entry, int32_t kind)
{
    m_settings.ProxyType = kind;
    std::unique_ptr<CConnectionProxy> proxy = m_network.MakeProxy(m_settings);
    if (proxy)
    {
        std::wstring text;
        if (!proxy->Validate(text))
        {
            m_host.AppendReport(text);
            m_host.AppendReport(L"The proxy setting is invalid, test skipped.\n\n");
            return 0;
        }
    }
    for (;;)
    {
        std::wstring report;
        if (m_network.TestConnection(m_settings, entry, m_settings.PreviousServer, proxy.get(), report))
            return 1;
        const int32_t code = proxy ? m_network.ClassifyFailure(proxy.get()) : 0;
        if (code == 3 || code == 4)
        {
            const ProxyCredentialsResult result = m_host.PromptProxyCredentials(*proxy, code, entry, true);
            if (result == ProxyCredentialsEntered)
            {
                m_network.UpdateProxyCredentials(m_settings, *proxy);
                continue;
            }
            if (result == ProxyCredentialsDeclined)
                return 0;
        }
        else if (code != 5)
            return 0;
        // Skipped or the discovered proxy failed: another one only while
        // one is left.
        if (!m_network.MoveToNextDiscoveredProxy(*proxy))
            return 0;
    }
}

int CConnectionTestRunner::AutoConfigure(CServerEntry& entry, const std::wstring& testAddress,
                                         const std::function<void(const std::wstring&)>& step)
{
    const int32_t savedKind = m_settings.ProxyType;
    const int32_t savedSwitch = m_settings.UseProxyServer;
    const std::wstring savedServer = m_settings.PreviousServer;
    const bool savedWpad = m_settings.UseWpad;
    m_settings.PreviousServer = testAddress;
    m_settings.UseProxyServer = 1;
    const std::vector<CAutoConfigCandidate>& candidates = AutoConfigCandidates();
    for (size_t index = 0; index < candidates.size(); ++index)
    {
        const CAutoConfigCandidate& candidate = candidates[index];
        const std::wstring name = candidate.name;
        if (step)
            step(L"Trying " + name);
        m_host.AppendReport(L"Trying " + name + L".\n");
        m_settings.UseWpad = candidate.wpad;
        m_settings.UseProxyServer = candidate.proxySwitch ? 1 : 0;
        if (TestCandidate(entry, candidate.proxyKind) == 1)
        {
            m_host.AppendReport(name + L" Successful.\n\n");
            m_host.AppendReport(L"Successfully configured your connection.\n\n");
            return static_cast<int>(index);
        }
        m_host.AppendReport(name + L" Unsuccessful.\n\n");
    }
    m_host.AppendReport(L"All connection attempts failed. Could not configure connection.\n\n");
    m_settings.ProxyType = savedKind;
    m_settings.UseProxyServer = savedSwitch;
    m_settings.PreviousServer = savedServer;
    m_settings.UseWpad = savedWpad;
    return -1;
}
