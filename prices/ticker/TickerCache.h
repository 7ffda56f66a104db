#pragma once
// Today's ticker history of each session: the order states the server
// reports for the user's orders since the day began, fetched with the named
// query "GET TODAYS HISTORY", and the market events that fired on the
// session's server, for the scrolling ticker and the ticker sheets. The
// cache is a server subscriber: fired events join the history as they come,
// and the history of a session goes when the session is removed. Listeners
// hear of every item added. Window thread only.

#include "packages/MarketEvent.h"
#include "packages/OrderStateRecord.h"
#include "packages/Package.h"
#include "session/ServerSubscriber.h"
#include "session/SessionLocator.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class CPostedStaticDataQuery;
class IStaticDataQuerier;
class IStorePackages;

namespace ClientConnection
{
class IServerQuerier;
}

namespace CorePackageTypes
{
class CTSCommand;
}

class CTickerCache : public Zentry::ServerConnection::COrdoSubscriber
{
public:
    static constexpr const wchar_t* kHistoryCommand = L"GET TODAYS HISTORY";
    static constexpr uint32_t kHistoryTimeoutMs = 120000;

    using COrderStatePtr = std::shared_ptr<const OrderTrackingTypes::COrderStateRecord>;

    // One item of a history: an order state or a fired market event.
    struct CItem
    {
        COrderStatePtr orderState;
        CMarketEventPtr marketEvent;
    };

    class IListener
    {
    public:
        virtual ~IListener() = default;
        // An order state joined the session's history.
        virtual void OnTickerOrderState(CSessionLocator session, const COrderStatePtr& state) = 0;
        // A fired market event joined the session's history.
        virtual void OnTickerMarketEvent(CSessionLocator session, const CMarketEventPtr& event) = 0;
        // A history reply added order states to the session's history
        // (where the history stood when it was asked for).
        virtual void OnTickerHistoryLoaded(CSessionLocator session) = 0;
        // The session went (its account disconnected): its history is gone
        // and nothing of the session may be used any more.
        virtual void OnTickerSessionRemoved(CSessionLocator) {}
        // A session of the locator started: its account connected (again).
        virtual void OnTickerSessionStarted(CSessionLocator) {}
    };

    CTickerCache() = default;
    // Requests still running are abandoned: their answers change nothing.
    ~CTickerCache() override;
    CTickerCache(const CTickerCache&) = delete;
    CTickerCache& operator=(const CTickerCache&) = delete;

    // Listeners are told in the order they were added; one added twice is
    // told once.
    void AddListener(IListener& listener);
    void RemoveListener(const IListener& listener);

    // The history request: integer arguments 1 and 2 the engine id and the
    // order id of the latest open order held for the session, floating
    // argument 1 the OLE date of its time (all 0 when there is none).
    CorePackageTypes::CTSCommand MakeHistoryRequest(CSessionLocator session) const;
    // Asks the session's server for the history and adds every order state
    // of the one order tracking list (3/62) that answers it, skipping those
    // held already. False, with the failure's text and the history as it
    // was, when the query fails.
    bool LoadHistory(CSessionLocator session, IStaticDataQuerier& querier, std::wstring& failure);
    // The same without waiting: the query is queued on the session's
    // connector and the call returns at once. Its answer reaches the window
    // thread through the sink, and its order states join the history at
    // the place the history had reached when it was asked for, so that what
    // came meanwhile stays newer. A request replaces one of the session
    // still running; the session's removal abandons it. False when the
    // query could not be queued. The querier and the sink must outlive the
    // request (or the cache).
    bool RequestHistory(CSessionLocator session, ClientConnection::IServerQuerier& querier, IStorePackages& sink);
    // A request of the session is running.
    bool IsHistoryRequested(CSessionLocator session) const;
    // The failure of the session's last answered request; empty when it
    // succeeded or none was answered.
    const std::wstring& GetHistoryFailure(CSessionLocator session) const;
    // Adds an order state to the session's history and tells the listeners;
    // false when the history holds it already (same price, state and time).
    bool AddOrderState(CSessionLocator session, const OrderTrackingTypes::COrderStateRecord& state);

    // The session's history in the order the items came; empty for a
    // session without one.
    const std::vector<CItem>& GetHistory(CSessionLocator session) const;
    // The latest order state of a live order (states 1 to 6), or null.
    COrderStatePtr GetLatestOpenOrder(CSessionLocator session) const;

    // Progress code 10 (a session removed): its history goes; true when
    // there was one.
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;
    // The fired event joins the session's history; true.
    bool OnFireMarketEvent(Zentry::ServerConnection::COrdoSession& session,
                           const CFireMarketEventPackage& package) override;

private:
    class CHistoryRequest;

    // Adds the order states of a history reply at the position (the end
    // when beyond it) and tells the listeners once; false with the failure
    // when the reply is not an order tracking list.
    bool AddHistory(CSessionLocator session, size_t position, const CorePackageTypes::CPackagePtr& result,
                    std::wstring& failure);
    void OnHistoryAnswer(CSessionLocator session, const CPostedStaticDataQuery& query);
    void CancelHistoryRequest(CSessionLocator session);

    // What tells two order states apart: the price, the state and the time.
    using CItemKey = std::tuple<int64_t, int32_t, uint64_t>;
    struct CHistory
    {
        std::vector<CItem> items;
        std::set<CItemKey> keys;
    };

    // Tells the listeners still registered when their turn comes (a
    // listener may remove itself while it is told).
    template <typename Tell> void TellListeners(Tell tell);

    std::map<CSessionLocator, CHistory> m_history;
    std::vector<IListener*> m_listeners;
    std::map<CSessionLocator, std::shared_ptr<CHistoryRequest>> m_requests;
    std::map<CSessionLocator, std::wstring> m_failures;
};
