#include "staticdata/tradingdb/ConnectorStaticDataQuerier.h"

#include "NetUtils/HandShakePackage.h"
#include "platform/network/SocketEvents.h"
#include "session/PackageHandler.h"
#include "session/PureORDOQuery.h"
#include "session/ServerLoginResponse.h"

namespace
{
constexpr const wchar_t* kNotRun = L"Unable to contact server";
constexpr const wchar_t* kNoHandshake = L"Client timeout during query.";
constexpr const wchar_t* kNoResult = L"The server did not send a result in response to a query that demands one.";

}

CConnectorStaticDataQuerier::CQuery::CQuery(CorePackageTypes::CPackage& request, CorePackageTypes::PackageKey kind,
                                            uint32_t timeoutMs, bool many)
    : CPureORDOQuery(timeoutMs), m_kind(kind), m_many(many)
{
    SetPackage(&request);
}

int32_t CConnectorStaticDataQuerier::CQuery::Run(CClientConnection& connection, const platform::CEvent& wakeEvent)
{
    m_ran = true;
    m_results.clear();
    m_allowance.Reset();
    return Execute(connection, &wakeEvent, *this);
}

bool CConnectorStaticDataQuerier::CQuery::HandlePackage(CorePackageTypes::CPackagePtr package)
{
    if (!package || package->GetKey() != m_kind || (!m_many && !m_results.empty()))
        return true;
    // Replies of another kind, and those after the first of a query that
    // wants one, go; a query that keeps every one keeps no more than a
    // collecting query may.
    if (m_many && !m_allowance.Take(*package))
        return false;
    m_results.push_back(std::move(package));
    return true;
}

void CConnectorStaticDataQuerier::CQuery::TakeReply(bool completed, CStaticDataReply& reply)
{
    reply = CStaticDataReply();
    const TransportPackages::CHandShakePackage* handshake = m_ran ? GetHandshake() : nullptr;
    reply.ran = m_ran && (completed || handshake);
    if (handshake)
    {
        reply.hasHandshake = true;
        reply.handshakeId = handshake->GetTypeId();
        reply.handshakeText = handshake->GetReplyText();
    }
    reply.results = std::move(m_results);
    m_results.clear();
    if (!m_ran)
        reply.failure = kNotRun;
    else if (!handshake)
        reply.failure = kNoHandshake;
    else if (!reply.ExecutedOk())
        reply.failure = reply.handshakeText;
    else if (!m_many && reply.results.empty())
        reply.failure = kNoResult;
}

void CConnectorStaticDataQuerier::Query(CorePackageTypes::CPackage& request, CorePackageTypes::PackageKey resultKind,
                                        uint32_t timeoutMs, EResults results, CStaticDataReply& reply)
{
    reply = CStaticDataReply();
    CQuery query(request, resultKind, timeoutMs, results == EResults::Many);
    bool completed = false;
    try
    {
        completed = m_manager.Query(m_connector, query);
    }
    catch (const ClientConnection::XBadConnector&)
    {
        reply.failure = kNotRun;
        return;
    }
    query.TakeReply(completed, reply);
}

bool CConnectorStaticDataQuerier::GetLoginServerVersion(CVersionTriple& version)
{
    const CServerLoginResponsePtr response = m_manager.GetLoginResponse(m_connector);
    if (!response)
        return false;
    version = response->GetServerVersion();
    return true;
}
