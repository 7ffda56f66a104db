#include "staticdata/tradingdb/PostedStaticDataQuery.h"

#include "session/ClientConnectionMgr.h"
#include "session/StorePackages.h"
#include "session/ZentryFunCallPackage.h"

CPostedStaticDataQuery::CPostedStaticDataQuery(IStorePackages& sink, CorePackageTypes::CTSCommand command,
                                               CorePackageTypes::PackageKey kind, uint32_t timeoutMs,
                                               CAnswered answered)
    : m_sink(sink), m_command(std::move(command)), m_query(m_command, kind, timeoutMs, false),
      m_answered(std::move(answered))
{
}

bool CPostedStaticDataQuery::Ask(const std::shared_ptr<CPostedStaticDataQuery>& query,
                                 ClientConnection::IServerQuerier& querier, CSessionLocator session)
{
    query->m_self = query;
    try
    {
        // Refused, the query has been told of the failure already.
        return querier.QueryAsync(session, query->m_query, query.get());
    }
    catch (const ClientConnection::XBadConnector&)
    {
        query->OnQueryFailed(querier, session, query->m_query);
        return false;
    }
}

void CPostedStaticDataQuery::Cancel(ClientConnection::IServerQuerier& querier, CSessionLocator session)
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    if (auto* manager = dynamic_cast<CClientConnectionMgr*>(&querier))
    {
        try
        {
            manager->CancelQuery(session, m_query);
        }
        catch (const ClientConnection::XBadConnector&)
        {
            // The connector went with its query.
        }
    }
}

void CPostedStaticDataQuery::OnQuerySucceeded(ClientConnection::IServerQuerier&, CSessionLocator,
                                              CClientConnectionFunctor&)
{
    Done(true);
}

void CPostedStaticDataQuery::OnQueryFailed(ClientConnection::IServerQuerier&, CSessionLocator,
                                           CClientConnectionFunctor&)
{
    Done(false);
}

void CPostedStaticDataQuery::Done(bool succeeded)
{
    m_query.TakeReply(succeeded, m_reply);
    std::shared_ptr<CPostedStaticDataQuery> self = std::move(m_self);
    m_sink.Store(CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CZentryFunCallPackage([self] {
        if (self && !self->m_cancelled && self->m_answered)
            self->m_answered(*self);
    })));
}
