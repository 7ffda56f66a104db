#include "app/accounts/ConnectionTestNetwork.h"

#include "NetUtils/ConnectionProxy.h"
#include "NetUtils/ConnectionSettings.h"
#include "NetUtils/PacBasedConnectionProxy.h"
#include "NetUtils/ServerEntry.h"
#include "foundation/KXCrypto.h"
#include "platform/security/LegacyCrypto.h"
#include "session/ServerEntryConnectionTest.h"
#include "ui/ConnectionFailureCodes.h"

std::unique_ptr<CConnectionProxy> CConnectionTestNetwork::MakeProxy(CConnectionSettings& settings)
{
    // An automatic proxy stops at an authentication failure so that the
    // user can be asked for credentials.
    const bool stop = settings.StopAtProxyAuthFailure;
    settings.StopAtProxyAuthFailure = true;
    std::unique_ptr<CConnectionProxy> proxy;
    settings.CreateProxy(proxy);
    settings.StopAtProxyAuthFailure = stop;
    return proxy;
}

bool CConnectionTestNetwork::TestConnection(const CConnectionSettings& settings, CServerEntry& entry,
                                            const std::wstring& serverHost, CConnectionProxy* proxy,
                                            std::wstring& report)
{
    return ::TestConnection(entry, serverHost, proxy, report, settings.GetKeyDirectory(),
                            settings.UseMicrosoftTcpProvider, m_packageSettings, settings.AllowUnauthenticatedServer);
}

int32_t CConnectionTestNetwork::ClassifyFailure(const CConnectionProxy* proxy)
{
    return ClassifyConnectionFailure(proxy);
}

void CConnectionTestNetwork::UpdateProxyCredentials(CConnectionSettings& settings, CConnectionProxy& proxy)
{
    settings.ApplyProxyCredentials(&proxy);
}

bool CConnectionTestNetwork::MoveToNextDiscoveredProxy(CConnectionProxy& proxy)
{
    // Only a proxy found by discovery has others to move to; one with an
    // empty list has none left.
    auto* discovered = dynamic_cast<CPacBasedConnectionProxy*>(&proxy);
    return discovered && discovered->RemoveCurrentEntry() && !discovered->GetRoutes().empty();
}

bool CConnectionTestNetwork::ProbeKeyProvider(int provider)
{
    namespace lc = platform::legacy_crypto;
    lc::ProviderHandle context = 0;
    const wchar_t* name = provider == 1 ? lc::kBaseProviderName : lc::kEnhancedProviderName;
    if (!lc::AcquireContext(context, nullptr, name, lc::kProviderTypeRsaFull, lc::kVerifyContext))
        return false;
    lc::ReleaseContext(context);
    return true;
}

void CConnectionTestNetwork::ResetKeyContainers() { KXCrypto::DeleteAllOwnKeyContainers(); }
