#pragma once
// Keeps a session's view of the server's clock fresh: asks "GET GMT" without
// blocking the window thread, keeps the answer, tells the session with
// internal notification 8 and asks again a period after each answer. The
// answer arrives on the connection thread and reaches the window thread as a
// posted call through the session's package store; a query or timer that
// was stopped meanwhile is ignored when it comes.
// Start, Stop, Refresh, OnAnswer and GetTime run on the window thread.

#include "actions/BaseCallbackAction.h"
#include "actions/DelayedActionMgrEx.h"
#include "session/SessionCaches.h"
#include "session/SessionLocator.h"
#include "staticdata/tradingdb/TimeQuery.h"

#include <cstdint>
#include <memory>

class CPostedStaticDataQuery;
class IStorePackages;

namespace ClientConnection
{
class IClientConnectionMgr;
}

class CTimeRefresher : public Zentry::ServerConnection::ISessionTimeRefresher
{
public:
    using CDelayedActionMgr = CDelayedActionMgrEx<CBaseCallbackAction, void*>;

    class CTimerCallback;

    // None is owned; all must outlive the refresher (the store and the
    // connection manager also every query in flight).
    CTimeRefresher(IStorePackages& sink, CDelayedActionMgr& callbacks, ClientConnection::IClientConnectionMgr& querier,
                   CSessionLocator serverId);
    ~CTimeRefresher() override;
    CTimeRefresher(const CTimeRefresher&) = delete;
    CTimeRefresher& operator=(const CTimeRefresher&) = delete;

    // Stops what is pending and asks now; afterwards again a period after
    // each answer (0: once).
    void Start(uint32_t periodMs) override;
    void Stop() override;
    // Stop, then Start with the stored period.
    void Refresh();
    void RefreshNow() override { Refresh(); }
    // The answer of the pending query: kept (valid only when the query
    // succeeded), notification 8 posted, the next query scheduled.
    void OnAnswer(const CPostedStaticDataQuery& query);
    // Throws CTimeQuery::XTimeQueryInvalid without a valid answer.
    const CTimeQuery& GetTime() const;

    // The server's time now by the last answer; false without a valid one.
    bool GetLastServerTime(CSystemTime& time) const override;
    // The database takes the last answer's time difference.
    bool OfferLastServerTime(Zentry::ServerConnection::ISessionTradingDB& database) override;

    bool IsQueryPending() const noexcept { return m_pendingQuery != nullptr; }
    bool IsTimerPending() const noexcept { return m_pendingTimer != nullptr; }

private:
    IStorePackages& m_sink;
    CDelayedActionMgr& m_callbacks;
    ClientConnection::IClientConnectionMgr& m_querier;
    CSessionLocator m_serverId;
    uint32_t m_period = 0;
    std::shared_ptr<CPostedStaticDataQuery> m_pendingQuery;
    CTimerCallback* m_pendingTimer = nullptr;
    std::unique_ptr<CTimeQuery> m_lastAnswer;
};
