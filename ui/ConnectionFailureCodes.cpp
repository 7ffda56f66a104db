#include "ui/ConnectionFailureCodes.h"

#include "NetUtils/ConnectionProxy.h"
#include "NetUtils/ConnectionSettings.h"

CDiscoveredProxy GetDiscoveredProxy(const CConnectionProxy& proxy)
{
    CDiscoveredProxy discovered;
    if (proxy.GetKind() != CConnectionSettings::kProxyAutoConfigured)
        return discovered;
    const ProxyEntry first = proxy.GetDiscoveredProxy();
    discovered.kind = first.kind;
    discovered.host = first.host;
    discovered.port = first.port;
    return discovered;
}

int32_t ClassifyConnectionFailure(const CConnectionProxy* proxy)
{
    if (!proxy)
        return 0;
    const int32_t kind = proxy->GetKind();
    const bool automatic = kind == CConnectionSettings::kProxyAutoConfigured;
    switch (proxy->GetStatus())
    {
    case ProxyStatusConnected: return 1;
    case ProxyStatusCredentialsRefused:
        if (kind == CConnectionSettings::kProxyHttp)
            return 4;
        if (automatic)
            return GetDiscoveredProxy(*proxy).kind == kProxyHttp ? 4 : 5;
        return 0;
    case ProxyStatusCredentialsMissing:
        if (kind == CConnectionSettings::kProxyHttp)
            return 3;
        if (automatic)
            return GetDiscoveredProxy(*proxy).kind == kProxyHttp ? 3 : 0;
        return 0;
    case ProxyStatusNoRoute: return 2;
    case ProxyStatusNotConnected: return automatic ? 5 : 0;
    default: return 0;
    }
}

int32_t ClassifyTestedProxy(const CTestedProxy& tested)
{
    return ClassifyConnectionFailure(tested.proxy);
}
