#pragma once
// The network side of the connection settings dialog's test: the proxy of
// the settings, a real connection attempt per server, the proxy's failure
// code, the discovered proxies, and the program's key stores.

#include "app/accounts/ConnectionTestRunner.h"

class CPackageBufferSettings;

class CConnectionTestNetwork : public IConnectionTestNetwork
{
public:
    // packageSettings carries the package factory and connection defaults
    // of each attempt; not owned.
    explicit CConnectionTestNetwork(CPackageBufferSettings& packageSettings) : m_packageSettings(packageSettings) {}

    std::unique_ptr<CConnectionProxy> MakeProxy(CConnectionSettings& settings) override;
    bool TestConnection(const CConnectionSettings& settings, CServerEntry& entry, const std::wstring& serverHost,
                        CConnectionProxy* proxy, std::wstring& report) override;
    int32_t ClassifyFailure(const CConnectionProxy* proxy) override;
    void UpdateProxyCredentials(CConnectionSettings& settings, CConnectionProxy& proxy) override;
    bool MoveToNextDiscoveredProxy(CConnectionProxy& proxy) override;
    bool ProbeKeyProvider(int provider) override;
    void ResetKeyContainers() override;

private:
    CPackageBufferSettings& m_packageSettings;
};
