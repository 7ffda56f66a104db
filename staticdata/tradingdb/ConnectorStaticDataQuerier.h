#pragma once
// The static-data querier of one connector: each query runs synchronously on
// the connector's connection thread through the connection manager, keeps
// the reply packages of the expected kind (the first one, or every one, in
// arrival order, at most what CReplyAllowance lets a query keep; others are
// dropped) and ends with the server's handshake.

#include "session/ClientConnectionMgr.h"
#include "session/PackageHandler.h"
#include "session/PureORDOQuery.h"
#include "session/ReplyAllowance.h"
#include "session/SessionLocator.h"
#include "staticdata/tradingdb/StaticDataQuerier.h"

class CConnectorStaticDataQuerier : public IStaticDataQuerier
{
public:
    // One query as it runs on the connection thread: keeps the replies of
    // the expected kind; TakeReply then tells what came of it. For callers
    // that run it themselves (asynchronously).
    class CQuery : public CPureORDOQuery, private CPackageHandler
    {
    public:
        // The request must outlive the query.
        CQuery(CorePackageTypes::CPackage& request, CorePackageTypes::PackageKey kind, uint32_t timeoutMs, bool many);
        int32_t Run(CClientConnection& connection, const platform::CEvent& wakeEvent) override;
        // The outcome; completed is what the connection manager answered
        // (for an asynchronous query: whether it succeeded).
        void TakeReply(bool completed, CStaticDataReply& reply);

    private:
        bool HandlePackage(CorePackageTypes::CPackagePtr package) override;
        bool HandleUnknownPackage(CSessionLocator) override { return true; }

        CorePackageTypes::PackageKey m_kind;
        bool m_many;
        bool m_ran = false;
        std::vector<CorePackageTypes::CPackagePtr> m_results;
        CReplyAllowance m_allowance;
    };

    // Neither is owned; the manager must outlive the querier.
    CConnectorStaticDataQuerier(ClientConnection::IClientConnectionMgr& manager, CSessionLocator connector)
        : m_manager(manager), m_connector(connector)
    {
    }
    virtual ~CConnectorStaticDataQuerier() = default;

    void Query(CorePackageTypes::CPackage& request, CorePackageTypes::PackageKey resultKind, uint32_t timeoutMs,
               EResults results, CStaticDataReply& reply) override;
    bool GetLoginServerVersion(CVersionTriple& version) override;

private:
    ClientConnection::IClientConnectionMgr& m_manager;
    CSessionLocator m_connector;
};
