#include "prices/registry/TimeRefresher.h"

#include "session/ClientConnectionMgr.h"
#include "session/SessionTradingDB.h"
#include "session/StorePackages.h"
#include "session/ZentryFunCallPackage.h"
#include "session/ZentryInternalNotification.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/ConnectorStaticDataQuerier.h"
#include "packages/TimeRecord.h"

// The "GET GMT" query in flight. It keeps itself alive until its outcome has
// reached the window thread, since the connection manager holds it until
// then whatever the refresher does.
class CTimeRefresher::CQueryCallback : public ClientConnection::CQueryObserver
{
public:
    CQueryCallback(CTimeRefresher& refresher, IStorePackages& sink)
        : m_refresher(refresher), m_sink(sink),
          m_query(m_proxy.GetCommand(), CTimeRecord::Key(), CTimeQuery::CQueryProxy::kTimeoutMs, false)
    {
    }

    // Window thread: held until the outcome.
    void Hold(std::shared_ptr<CQueryCallback> self) { m_self = std::move(self); }
    void Cancel() noexcept { m_cancelled = true; }
    CClientConnectionFunctor& GetFunctor() noexcept { return m_query; }
    const CTimeQuery::CQueryProxy& GetQuery() const noexcept { return m_proxy; }

    void OnQuerySucceeded(ClientConnection::IServerQuerier&, CSessionLocator, CClientConnectionFunctor&) override
    {
        Done(true);
    }
    void OnQueryFailed(ClientConnection::IServerQuerier&, CSessionLocator, CClientConnectionFunctor&) override
    {
        Done(false);
    }

private:
    // Connection thread (or the window thread for a query that never ran):
    // only the posting happens here.
    void Done(bool succeeded)
    {
        m_query.TakeReply(succeeded, m_proxy.GetReply());
        std::shared_ptr<CQueryCallback> self = std::move(m_self);
        m_sink.Store(CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CZentryFunCallPackage([self] {
            if (self && !self->m_cancelled)
                self->m_refresher.OnAnswer(*self);
        })));
    }

    CTimeRefresher& m_refresher;
    IStorePackages& m_sink;
    CTimeQuery::CQueryProxy m_proxy;
    CConnectorStaticDataQuerier::CQuery m_query;
    std::shared_ptr<CQueryCallback> m_self;
    bool m_cancelled = false;
};

class CTimeRefresher::CTimerCallback : public CBaseCallbackAction
{
public:
    explicit CTimerCallback(CTimeRefresher& refresher) noexcept : m_refresher(refresher) {}
    void Cancel() noexcept { m_cancelled = true; }
    void Execute() override
    {
        if (m_cancelled)
            return;
        m_refresher.m_pendingTimer = nullptr;
        m_refresher.Start(m_refresher.m_period);
    }

private:
    CTimeRefresher& m_refresher;
    bool m_cancelled = false;
};

CTimeRefresher::CTimeRefresher(IStorePackages& sink, CDelayedActionMgr& callbacks,
                               ClientConnection::IClientConnectionMgr& querier, CSessionLocator serverId)
    : m_sink(sink), m_callbacks(callbacks), m_querier(querier), m_serverId(serverId)
{
}

CTimeRefresher::~CTimeRefresher()
{
    Stop();
}

void CTimeRefresher::Start(uint32_t periodMs)
{
    m_period = periodMs;
    Stop();
    auto callback = std::make_shared<CQueryCallback>(*this, m_sink);
    callback->Hold(callback);
    m_pendingQuery = callback;
    try
    {
        // Refused, the callback has been told of the failure already.
        m_querier.QueryAsync(m_serverId, callback->GetFunctor(), callback.get());
    }
    catch (const ClientConnection::XBadConnector&)
    {
        callback->OnQueryFailed(m_querier, m_serverId, callback->GetFunctor());
    }
}

void CTimeRefresher::Stop()
{
    if (m_pendingQuery)
    {
        m_pendingQuery->Cancel();
        if (auto* manager = dynamic_cast<CClientConnectionMgr*>(&m_querier))
            manager->CancelQuery(m_serverId, m_pendingQuery->GetFunctor());
        m_pendingQuery.reset();
    }
    if (m_pendingTimer)
    {
        m_pendingTimer->Cancel();
        m_pendingTimer = nullptr;
        m_callbacks.CancelOwner(this);
    }
}

void CTimeRefresher::Refresh()
{
    Stop();
    Start(m_period);
}

void CTimeRefresher::OnAnswer(CQueryCallback& callback)
{
    if (m_pendingQuery.get() == &callback)
        m_pendingQuery.reset();
    m_lastAnswer = std::make_unique<CTimeQuery>(callback.GetQuery());
    m_sink.Store(CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CZentryInternalNotification(
        static_cast<uint32_t>(m_serverId.Get()), CZentryInternalNotification::ServerTimeArrived)));
    if (m_period == 0)
        return;
    auto timer = std::make_unique<CTimerCallback>(*this);
    CTimerCallback* pending = timer.get();
    std::unique_ptr<CBaseCallbackAction> action = std::move(timer);
    if (m_callbacks.ScheduleAction(m_period, action, this))
        m_pendingTimer = pending;
}

const CTimeQuery& CTimeRefresher::GetTime() const
{
    if (!m_lastAnswer || !m_lastAnswer->IsValid())
        throw CTimeQuery::XTimeQueryInvalid();
    return *m_lastAnswer;
}

bool CTimeRefresher::GetLastServerTime(CSystemTime& time) const
{
    if (!m_lastAnswer || !m_lastAnswer->IsValid())
        return false;
    try
    {
        time = CSystemTime::Now() + m_lastAnswer->GetDifference();
    }
    catch (const CSystemTime::XBadConversion&)
    {
        return false;
    }
    return true;
}

bool CTimeRefresher::OfferLastServerTime(Zentry::ServerConnection::ISessionTradingDB& database)
{
    return m_lastAnswer && m_lastAnswer->IsValid() && database.GetTradingDB().SetServerTimeDifference(*m_lastAnswer);
}
