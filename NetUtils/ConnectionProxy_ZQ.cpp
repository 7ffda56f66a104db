#include "NetUtils/ConnectionProxy_ZQ.h"

#include "NetUtils/EndPoint.h"
#include "NetUtils/LowLevelConnection.h"
#include "NetUtils/ZQAddress.h"
#include "platform/files/ResourcePackage.h"

#include <boost/format.hpp>


namespace
{
std::wstring GatewayName()
{
    std::wstring name;
    if (const auto package = platform::GetResourcePackage())
        package->LoadString(CConnectionProxy_ZQ::kGatewayNameResource, name);
    return name;
}
}

CConnectionProxy_ZQ::CConnectionProxy_ZQ(int32_t useMicrosoftTcpProvider)
    : CConnectionProxy(kKindGatewaySsl, useMicrosoftTcpProvider), m_gatewayName(GatewayName())
{
}

void CConnectionProxy_ZQ::SetSslMode()
{
    m_kind = kKindGatewaySsl;
    m_escapePort = kSslEscapePort;
}

void CConnectionProxy_ZQ::SetHttpMode()
{
    m_kind = kKindGatewayHttp;
    m_escapePort = kHttpEscapePort;
}

std::unique_ptr<CConnectionProxy> CConnectionProxy_ZQ::Clone() const
{
    return std::make_unique<CConnectionProxy_ZQ>(*this);
}

std::wstring CConnectionProxy_ZQ::Text(const wchar_t* format) const
{
    return (boost::wformat(format) % m_gatewayName).str();
}

std::wstring CConnectionProxy_ZQ::Describe() const
{
    return (boost::wformat(L"%1% on port %2% of the destination server.") % m_gatewayName % m_escapePort).str();
}

bool CConnectionProxy_ZQ::Validate(std::wstring& text) const
{
    text += Text(m_kind == kKindGatewaySsl ? L"Validating %1% in SSL Mode.\n" : L"Validating %1% in HTTP Mode.\n");
    if (!CConnectionProxy::Validate(text))
        return false;
    if (m_escapePort == 0)
    {
        text += L"Escape Port Missing.\n";
        return false;
    }
    return true;
}

bool CConnectionProxy_ZQ::Connect(CLowLevelConnection& connection, const std::wstring& host, uint16_t,
                                  uint32_t timeoutMs, std::wstring& reason)
{
    m_message.clear();
    m_lastReply.clear();
    if (connection.Connect(host, m_escapePort, timeoutMs, TcpFlags(), reason))
        return true;
    m_message += (boost::wformat(L"Cannot connect to the %1% server on %2%:%3%") % m_gatewayName % host %
                  m_escapePort)
                     .str();
    return false;
}

bool CConnectionProxy_ZQ::Negotiate(CEndPoint& endPoint, const std::wstring& host, uint16_t port,
                                    uint32_t timeoutMs, std::wstring&)
{
    std::wstring error;
    if (!CZQAddress(host, port).SendZQProxyHeaderAddress(endPoint, error))
    {
        m_message += error + L"SendProxyHeaderAddress has failed.";
        return false;
    }
    m_message += Text(L"%1% connected!");
    switch (CZQAddress::ReceiveReply(endPoint, timeoutMs, m_lastReply))
    {
    case CZQAddress::EReply::NoAnswer:
        m_message += Text(L"\n%1% server did not respond to the redirect request.");
        return false;
    case CZQAddress::EReply::NotReceived:
        m_message += Text(L"\nFailed to receive a replay from the %1% Server.");
        return false;
    case CZQAddress::EReply::Connected:
        m_message += Text(L"\n%1% redirect request has been granted.");
        return true;
    case CZQAddress::EReply::Failed:
        m_message += Text(L"\n%1% server redirect request has failed.");
        return false;
    case CZQAddress::EReply::Rejected:
        m_message += Text(L"\n%1% server redirect request has been rejected.");
        return false;
    case CZQAddress::EReply::Unknown:
        break;
    }
    m_message += Text(L"\nUnknown reply was returned form the %1% server.");
    return false;
}
