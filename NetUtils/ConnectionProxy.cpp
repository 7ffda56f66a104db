#include "NetUtils/ConnectionProxy.h"

void CConnectionProxy::SetProxyAddress(const std::wstring& host, uint16_t port)
{
    const size_t scheme = host.find(L"://");
    m_proxyHost = scheme == std::wstring::npos ? host : host.substr(scheme + 3);
    m_proxyPort = port;
}

bool CConnectionProxy::Validate(std::wstring& text) const
{
    text += L"Validating Proxy Address and Port Number Settings.\n";
    if (m_kind == kKindGatewaySsl || m_kind == kKindGatewayHttp)
        return true;
    if (m_proxyHost.empty())
    {
        text += L"Proxy Server Address cannot be empty.\n";
        return false;
    }
    if (m_proxyPort == 0)
    {
        text += L"Proxy Server Port Number cannot be zero.\n";
        return false;
    }
    return true;
}
