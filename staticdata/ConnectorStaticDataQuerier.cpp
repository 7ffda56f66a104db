#include "staticdata/ConnectorStaticDataQuerier.h"

#include "NetUtils/HandShakePackage.h"
#include "platform/SocketEvents.h"
#include "session/PackageHandler.h"
#include "session/PureORDOQuery.h"
#include "session/ServerLoginResponse.h"

namespace
{
constexpr const wchar_t* kNotRun = L"Unable to contact server";
constexpr const wchar_t* kNoHandshake = L"Client timeout during query.";
constexpr const wchar_t* kNoResult = L"The server did not send a result in response to a query that demands one.";

// Runs on the connection thread: keeps the replies of the expected kind.
class CStaticDataQuery : public CPureORDOQuery, private CPackageHandler
{
public:
    CStaticDataQuery(CorePackageTypes::CPackage& request, CorePackageTypes::PackageKey kind, uint32_t timeoutMs,
                     bool many)
        : CPureORDOQuery(timeoutMs), m_kind(kind), m_many(many)
    {
        SetPackage(&request);
    }

    int32_t Run(CClientConnection& connection, const platform::CEvent& wakeEvent) override
    {
        m_ran = true;
        m_results.clear();
        return Execute(connection, &wakeEvent, *this);
    }

    bool Ran() const noexcept { return m_ran; }
    std::vector<CorePackageTypes::CPackagePtr>& Results() noexcept { return m_results; }

private:
    bool HandlePackage(CorePackageTypes::CPackagePtr package) override
    {
        if (package && package->GetKey() == m_kind && (m_many || m_results.empty()))
            m_results.push_back(std::move(package));
        return true;
    }
    bool HandleUnknownPackage(CSessionLocator) override { return true; }

    CorePackageTypes::PackageKey m_kind;
    bool m_many;
    bool m_ran = false;
    std::vector<CorePackageTypes::CPackagePtr> m_results;
};
}

void CConnectorStaticDataQuerier::Query(CorePackageTypes::CPackage& request, CorePackageTypes::PackageKey resultKind,
                                        uint32_t timeoutMs, EResults results, CStaticDataReply& reply)
{
    reply = CStaticDataReply();
    CStaticDataQuery query(request, resultKind, timeoutMs, results == EResults::Many);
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
    const TransportPackages::CHandShakePackage* handshake = query.Ran() ? query.GetHandshake() : nullptr;
    reply.ran = query.Ran() && (completed || handshake);
    if (handshake)
    {
        reply.hasHandshake = true;
        reply.handshakeId = handshake->GetTypeId();
        reply.handshakeText = handshake->GetReplyText();
    }
    reply.results = std::move(query.Results());
    if (!query.Ran())
        reply.failure = kNotRun;
    else if (!handshake)
        reply.failure = kNoHandshake;
    else if (!reply.ExecutedOk())
        reply.failure = reply.handshakeText;
    else if (results == EResults::One && reply.results.empty())
        reply.failure = kNoResult;
}

bool CConnectorStaticDataQuerier::GetLoginServerVersion(CVersionTriple& version)
{
    const CServerLoginResponsePtr response = m_manager.GetLoginResponse(m_connector);
    if (!response)
        return false;
    version = response->GetServerVersion();
    return true;
}
