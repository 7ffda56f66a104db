#pragma once
// The deal cache of one deal window: the deals of one trading-server session
// that pass the window's deal filter, each the cache's own copy, kept in
// deal-time order (equal times in arrival order), indexed by deal locator
// (one entry per locator) and bounded by the filter's deal count limit. The
// window fills it from the server with the filtered deals query whenever its
// filter changes, and hands it every deal the server pushes (Apply). Every
// change is told synchronously to the change subscribers, in the order of
// their addresses.
//
// Window thread only; nothing is locked. A subscriber must not subscribe or
// unsubscribe anyone from inside a notification.

#include "packages/DealsQueryRecord.h"
#include "session/SessionLocator.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class CDealLocator;
class CDealRecord;

namespace ClientConnection
{
class IServerQuerier;
}

class CClientDealCache
{
public:
    using CDealPtr = std::shared_ptr<const CDealRecord>;
    using CDealList = std::list<CDealPtr>;

    // The filter's categories.
    enum EDealCategory : int32_t
    {
        CurrentDeals = 0,
        DeletedDeals = 1,
        UnconfirmedDeals = 2,
        AllDeals = 3,
    };

    class CChangeSubscriber
    {
    public:
        virtual ~CChangeSubscriber() = default;
        // A deal entered through Apply.
        virtual void DealAdded(const CDealPtr&) {}
        // One deal left: by a removal (told while it is still cached), or by
        // a trim that removed exactly one deal.
        virtual void DealRemoved(const CDealPtr&) {}
        // A trim removed two or more deals, oldest first.
        virtual void DealsRemoved(const CDealList&) {}
        // A trim to 0 emptied the cache.
        virtual void Reset() {}
    };

    class CForEachDeal
    {
    public:
        virtual ~CForEachDeal() = default;
        virtual void Visit(const CDealPtr& deal) = 0;
    };

    explicit CClientDealCache(const CDealsQueryRecord& filter);
    // No notifications.
    virtual ~CClientDealCache();
    CClientDealCache(const CClientDealCache&) = delete;
    CClientDealCache& operator=(const CClientDealCache&) = delete;

    // A pushed deal, by its change kind and the filter's category; true when
    // the cache changed.
    virtual bool Apply(const CDealRecord& deal);
    // Removes the cached deal of the record's locator; true when one was.
    virtual bool Remove(const CDealRecord& deal);

    void Subscribe(CChangeSubscriber* subscriber);
    void Unsubscribe(CChangeSubscriber* subscriber);

    CDealPtr FindDeal(const CDealLocator& locator) const;
    // Oldest deal time first.
    void ForEachDeal(CForEachDeal& visitor) const;
    unsigned GetCount() const;
    uint32_t GetLimit() const;
    const CDealsQueryRecord& GetFilter() const;

    // Trims to 0 entries.
    void Clear();
    // Trims to 0 entries, then takes the filter.
    void SetFilter(const CDealsQueryRecord& filter);
    // Empties the cache and fills it from the server with the filter's deals
    // query: the deals of the answer that pass the filter, shared with the
    // answer, without notifications or trimming. False, the cache left
    // empty, when the query was not answered.
    bool Fill(ClientConnection::IServerQuerier& querier, CSessionLocator connector);
    // Takes the filter (without clearing), then Fill.
    bool SetFilterAndFill(ClientConnection::IServerQuerier& querier, CSessionLocator connector,
                          const CDealsQueryRecord& filter);
    // The fill's reading of an answer: its deals that pass the filter are
    // added, shared, without notifications or trimming (a deal named twice
    // is kept in its later form).
    void AddAnswer(const std::vector<std::shared_ptr<CDealRecord>>& deals);
    void TrimToLimit();

    // Whether the deal passes the filter.
    static bool PassesFilter(const CDealsQueryRecord& filter, const CDealRecord& deal);

private:
    class CImpl;
    std::unique_ptr<CImpl> m_impl;
};
