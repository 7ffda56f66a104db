#pragma once
// A static-data query asked without holding the window thread. The
// connection manager holds the query's observer until the outcome, so the
// query keeps itself alive until then; the connection thread only posts the
// outcome through the session's package store, and on the window thread the
// owner hears it unless the query was cancelled meanwhile.

#include "packages/PackageKey.h"
#include "packages/TSCommand.h"
#include "session/ClientConnectionFunctor.h"
#include "session/SessionLocator.h"
#include "staticdata/tradingdb/ConnectorStaticDataQuerier.h"

#include <cstdint>
#include <functional>
#include <memory>

class IStorePackages;

class CPostedStaticDataQuery : public ClientConnection::CQueryObserver
{
public:
    // Window thread: the outcome of a query that was not cancelled.
    using CAnswered = std::function<void(CPostedStaticDataQuery& query)>;

    // The store must outlive the query.
    CPostedStaticDataQuery(IStorePackages& sink, CorePackageTypes::CTSCommand command,
                           CorePackageTypes::PackageKey kind, uint32_t timeoutMs, CAnswered answered);
    CPostedStaticDataQuery(const CPostedStaticDataQuery&) = delete;
    CPostedStaticDataQuery& operator=(const CPostedStaticDataQuery&) = delete;

    // Window thread: queues the query on the session's connector; false
    // when it was refused (its failure is on its way all the same).
    static bool Ask(const std::shared_ptr<CPostedStaticDataQuery>& query, ClientConnection::IServerQuerier& querier,
                    CSessionLocator session);
    // Window thread: the outcome, when it comes, changes nothing; a query
    // still waiting in the connector's queue is taken out of it.
    void Cancel(ClientConnection::IServerQuerier& querier, CSessionLocator session);
    bool IsCancelled() const noexcept { return m_cancelled; }
    const CStaticDataReply& GetReply() const noexcept { return m_reply; }

    void OnQuerySucceeded(ClientConnection::IServerQuerier&, CSessionLocator, CClientConnectionFunctor&) override;
    void OnQueryFailed(ClientConnection::IServerQuerier&, CSessionLocator, CClientConnectionFunctor&) override;

private:
    // Connection thread (or the window thread for a query that never ran):
    // only the posting happens here.
    void Done(bool succeeded);

    IStorePackages& m_sink;
    CorePackageTypes::CTSCommand m_command;
    CConnectorStaticDataQuerier::CQuery m_query;
    CStaticDataReply m_reply;
    CAnswered m_answered;
    std::shared_ptr<CPostedStaticDataQuery> m_self;
    bool m_cancelled = false;
};
