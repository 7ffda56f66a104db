#include "prices/registry/TimeRefresher.h"

#include "session/ClientConnectionMgr.h"
#include "session/SessionTradingDB.h"
#include "session/StorePackages.h"
#include "session/ZentryInternalNotification.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/PostedStaticDataQuery.h"
#include "packages/TimeRecord.h"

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
    CTimeQuery::CQueryProxy proxy;
    m_pendingQuery = std::make_shared<CPostedStaticDataQuery>(
        m_sink, proxy.GetCommand(), CTimeRecord::Key(), CTimeQuery::CQueryProxy::kTimeoutMs,
        [this](CPostedStaticDataQuery& query) { OnAnswer(query); });
    CPostedStaticDataQuery::Ask(m_pendingQuery, m_querier, m_serverId);
}

void CTimeRefresher::Stop()
{
    if (m_pendingQuery)
    {
        m_pendingQuery->Cancel(m_querier, m_serverId);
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

void CTimeRefresher::OnAnswer(const CPostedStaticDataQuery& query)
{
    if (m_pendingQuery.get() == &query)
        m_pendingQuery.reset();
    m_lastAnswer = std::make_unique<CTimeQuery>(query.GetReply());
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
