#pragma once
// A session's cache of the user's own orders as order states: the orders
// live now, per company and price owner, and on demand the orders that ended
// (dealt, cancelled, expired), fetched with "GET ORDERS" ... "HISTORICAL
// QUERY" and then kept current from pushed deletions. Order management,
// tracking and history windows read it through visitors and follow it
// through change subscribers. It hears the server's price events after the
// server-action processor applied them; it subscribes to the session's
// collection when made and unsubscribes when destroyed.
// Window thread only.

#include "packages/OrderStateRecord.h"
#include "session/ServerSubscriber.h"
#include "session/SessionCaches.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class IStaticDataQuerier;

namespace Zentry::ServerConnection
{
class COrdoCollection;
}

class CPriceCache : public Zentry::ServerConnection::COrdoSubscriber,
                    public Zentry::ServerConnection::ISessionPriceCache
{
public:
    using COrderState = OrderTrackingTypes::COrderStateRecord;
    using COrderStatePtr = std::shared_ptr<const COrderState>;

    // The most finished orders kept per company and owner.
    static constexpr std::size_t kHistoryLimit = 1000;
    static constexpr uint32_t kQueryTimeoutMs = 120000;
    static constexpr const wchar_t* kHistoryCommand = L"GET ORDERS";
    static constexpr const wchar_t* kHistoryArgument = L"HISTORICAL QUERY";
    static constexpr const wchar_t* kQueryFailed = L"Unable to query orders from server.";

    class CChangeSubscriber
    {
    public:
        virtual ~CChangeSubscriber() = default;
        virtual void OnOrderStateAdded(const COrderStatePtr&) {}
        virtual void OnOrderStateRemoved(const COrderStatePtr&) {}
        virtual void OnReset() {}
    };

    class CForEachPrice
    {
    public:
        virtual ~CForEachPrice() = default;
        virtual void Visit(const COrderStatePtr& state) = 0;
    };

    // Queries run through the querier when one is given, else through the
    // session's connection manager.
    explicit CPriceCache(Zentry::ServerConnection::COrdoSession& session, IStaticDataQuerier* querier = nullptr);
    ~CPriceCache() override;
    CPriceCache(const CPriceCache&) = delete;
    CPriceCache& operator=(const CPriceCache&) = delete;

    // Server events.
    bool OnPriceInsert(Zentry::ServerConnection::COrdoSession& session,
                       const std::shared_ptr<const CPriceInsAction>& insert) override;
    bool OnPriceUpdate(Zentry::ServerConnection::COrdoSession& session,
                       const std::shared_ptr<CPriceUpdAction>& update) override;
    // A deletion with its reason, told before the record leaves.
    bool OnPriceDeleting(Zentry::ServerConnection::COrdoSession& session,
                         const std::shared_ptr<const CPriceDelAction>& remove, const CZQRecord& record) override;
    bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                const CZentryInternalNotification& notification) override;

    // Fetches the finished orders of the owner (none, 0: of every owner of
    // the company) unless already fetched. False, with the server's text or
    // kQueryFailed, when the query failed; nothing is then remembered.
    bool QueryHistory(int32_t company, int32_t owner, std::wstring& failure);
    // Owner 0: every owner of the company.
    void ForEachLiveOrder(CForEachPrice& visitor, int32_t company, int32_t owner);
    // The history is fetched first; false with the failure when that failed
    // (nothing is visited then, so a failure never looks like an empty
    // history).
    bool ForEachHistoricalOrder(CForEachPrice& visitor, int32_t company, int32_t owner, std::wstring& failure);
    // Per owner: the live orders, then the history. A failed history query
    // still visits the live orders and answers false with the failure.
    bool ForEachOrder(CForEachPrice& visitor, int32_t company, int32_t owner, std::wstring& failure);

    void AddChangeSubscriber(CChangeSubscriber& subscriber);
    void RemoveChangeSubscriber(CChangeSubscriber& subscriber);
    // Every change subscriber's OnReset.
    void NotifyReset();
    void NotifyChangeSubscribers() override { NotifyReset(); }

    // Whether the record is one of the user's own orders.
    static bool IsOwnOrder(const CZQRecord& record, const Zentry::ServerConnection::COrdoSession& session);
    static bool IsUpdateIgnored(const Zentry::ServerConnection::COrdoSession& session, const CPriceUpdAction& update);

private:
    struct CHistoryOrder
    {
        bool operator()(const COrderStatePtr& a, const COrderStatePtr& b) const;
    };
    struct COrderBook
    {
        std::map<int32_t, COrderStatePtr> live; // by order id
        std::set<COrderStatePtr, CHistoryOrder> history;
    };
    using COwnerBooks = std::map<int32_t, COrderBook>;

    COrderBook& Book(int32_t company, int32_t owner) { return m_orders[company][owner]; }
    void AddLive(const CZQRecord& record, int32_t code, bool notify);
    void RemoveLive(const CZQRecord& record);
    // Adds to the history and trims it to the limit.
    void AddHistory(COrderState state, bool notify);
    void Added(const COrderStatePtr& state);
    void Removed(const COrderStatePtr& state);
    template <typename Visit> void ForEachBook(int32_t company, int32_t owner, Visit visit);

    Zentry::ServerConnection::COrdoSession& m_session;
    Zentry::ServerConnection::COrdoCollection& m_collection;
    IStaticDataQuerier* m_querier;
    std::vector<CChangeSubscriber*> m_subscribers;
    std::map<int32_t, COwnerBooks> m_orders;
    std::set<int32_t> m_ownersQueried;
    std::set<int32_t> m_companiesQueried;
};
