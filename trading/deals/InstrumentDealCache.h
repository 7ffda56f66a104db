#pragma once
// The newest deals of each instrument of one trading-server session, up to
// a fixed number per instrument: the deals loaded for the instruments that
// windows asked about and every deal pushed since the session started. Its
// subscribers (the linked instrument deal windows) hear of every deal that
// enters or leaves, in the order of their addresses; a leaving deal is still
// cached while they hear of it. An instrument's entry, once made, stays
// until the cache is rebuilt or destroyed.
//
// Window thread only; nothing is locked. Subscribers must not subscribe or
// unsubscribe from inside a notification.

#include "records/InstLocator.h"
#include "session/SessionCaches.h"

#include <cstdint>
#include <list>
#include <memory>

class CDealRecord;
class CDealLocator;

class CInstrumentDealCache : public Zentry::ServerConnection::ISessionInstrumentDealCache
{
public:
    using CDealPtr = std::shared_ptr<const CDealRecord>;
    using CDealList = std::list<CDealPtr>;
    // DealAdded and DealRemoved with the shared record.
    using CChangeSubscriber = Zentry::ServerConnection::IInstrumentDealObserver;

    explicit CInstrumentDealCache(int32_t limit);
    // No notifications.
    ~CInstrumentDealCache() override;
    CInstrumentDealCache(const CInstrumentDealCache&) = delete;
    CInstrumentDealCache& operator=(const CInstrumentDealCache&) = delete;

    void Subscribe(CChangeSubscriber* subscriber);
    void Unsubscribe(CChangeSubscriber* subscriber);

    // A deal of a locator held already replaces it (DealRemoved for the old
    // record first); then the instrument's oldest deals go while it holds
    // more than the limit (among equal deal times the lowest locator first).
    void AddDeal(const CDealPtr& deal);
    // The removed record, or null.
    CDealPtr RemoveDeal(const CDealRecord& deal);
    // Appends the instrument's deals, newest first, at most count of them
    // (0: all).
    void GetDeals(const CInstLocator& instrument, CDealList& out, uint32_t count) const;
    // GetDeals for every instrument, in locator order.
    void GetAllDeals(CDealList& out, uint32_t count) const;
    CDealPtr FindDeal(const CInstLocator& instrument, const CDealLocator& locator) const;
    // Drops every instrument without notifications, then adds the deals.
    void Rebuild(const CDealList& deals);
    int32_t GetLimit() const noexcept;

    // The session's side: a copy of a live deal is added, any other deal is
    // removed; an observer is subscribed and unsubscribed.
    void AddDeal(const CDealRecord& deal, bool live) override;
    void RegisterObserver(const CInstLocator& instrument, CChangeSubscriber& observer) override;
    void UnregisterObserver(CChangeSubscriber& observer) override;

private:
    class CImpl;
    std::unique_ptr<CImpl> m_impl;
};
