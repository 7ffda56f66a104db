#pragma once
// What a trading-server session keeps for the windows besides its prices:
// its deal caches, its summaries of prices, its price cache, its market
// events cache and its server time refresher. The layers that own these
// kinds implement them; the session makes them through its factory.
// Window thread only.

#include "packages/MarketEvent.h"
#include "packages/MarketEventPackageHandler.h"
#include "session/SessionLocator.h"

#include <boost/function.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDealRecord;
class CDealSummary;
class CInstLocator;
class CPriceSummary;
class CSystemTime;
class CUserId;
class CZQRecord;
class CDealLocator;

namespace ClientConnection
{
class IServerQuerier;
}

namespace Zentry::ServerConnection
{
class ISessionTradingDB;
class IZQRecordReg;

// A deal cache of the session: the live deals, or the deleted ones.
class ISessionDealCache
{
public:
    virtual ~ISessionDealCache() = default;
    // Starts the cache afresh for the querier and connector (an empty
    // history, nothing loaded yet), then refreshes it; false when it could
    // not.
    virtual bool Reset(ClientConnection::IServerQuerier& querier, CSessionLocator connector) = 0;
    // A pushed deal; true when the cache took it.
    virtual bool ApplyDeal(const CDealRecord& deal) = 0;
    // The cached deal of the key: in the history first, then among the deals
    // awaiting confirmation; null when none.
    virtual std::shared_ptr<const CDealRecord> FindDeal(const CDealLocator& key) const = 0;
    // Every cached deal once: the history in time order, then the deals
    // awaiting confirmation that the history does not hold.
    virtual std::vector<std::shared_ptr<const CDealRecord>> GetDealList() const = 0;
};

// Told of every deal that enters or leaves the per-instrument deal cache,
// with the shared record; a leaving deal is still cached while it is told.
class IInstrumentDealObserver
{
public:
    virtual ~IInstrumentDealObserver() = default;
    virtual void DealAdded(const std::shared_ptr<const CDealRecord>& deal) = 0;
    virtual void DealRemoved(const std::shared_ptr<const CDealRecord>& deal) = 0;
};

// The deals of single instruments that windows asked for.
class ISessionInstrumentDealCache
{
public:
    virtual ~ISessionInstrumentDealCache() = default;
    // A live deal is kept (a copy of it); any other is removed.
    virtual void AddDeal(const CDealRecord& deal, bool live) = 0;
    // The observer hears of the cache's changes from now on.
    virtual void RegisterObserver(const CInstLocator& instrument, IInstrumentDealObserver& observer) = 0;
    // The observer hears nothing more (a window that closes).
    virtual void UnregisterObserver(IInstrumentDealObserver& observer) = 0;
};

// The summary of one instrument's deals.
class IInstrumentSummary;

// The summaries of the prices of instruments that have an observer.
class ISessionPriceSummaries
{
public:
    virtual ~ISessionPriceSummaries() = default;
    // Forgets every summary.
    virtual void Reset() = 0;
    virtual void Enable(bool enabled) = 0;
    // Whose prices count as the user's own.
    virtual void SetTraderFilter(const CUserId& trader) = 0;
    // The instrument gets a summary, filled from its live prices.
    virtual void AddInstrument(const CInstLocator& instrument, const IZQRecordReg& registry) = 0;
    virtual void RemoveInstrument(const CInstLocator& instrument) = 0;
    // A new or replaced price of an instrument that has a summary.
    virtual void UpdatePrice(const CZQRecord& record) = 0;
    // A price replaced by another (the previous record leaves, the new one
    // joins), and a price that left the session.
    virtual void ReplacePrice(const CZQRecord& previous, const CZQRecord& record) = 0;
    virtual void RemovePrice(const CZQRecord& record) = 0;
    virtual const CPriceSummary* GetSummary(const CInstLocator& instrument) const = 0;
};

// The session's cache of prices for the windows.
class ISessionPriceCache
{
public:
    virtual ~ISessionPriceCache() = default;
    // The session's prices were switched off: the cache's change subscribers
    // hear of it.
    virtual void NotifyChangeSubscribers() = 0;
};

// The session's copy of its server's market events, by id, and the way the
// windows change them on the server: insert, delete and status change go
// out as single queries whose first failed result is raised as an
// exception. The cache itself changes only when the server pushes the
// change back.
class IMarketEventsCache
{
public:
    using CIds = std::vector<int32_t>;
    using CVisit = boost::function<void(const CMarketEventPtr&)>;

    virtual ~IMarketEventsCache() = default;
    virtual void InsertMarketEvent(const CMarketEventPtr& event) = 0;
    virtual void DeleteMarketEvents(const CIds& ids) = 0;
    virtual void DeleteMarketEvent(int32_t id) = 0;
    virtual void UpdateMarketEventStatus(const CIds& ids, int32_t status) = 0;
    virtual bool Contains(int32_t id) const = 0;
    // Null when the id is not cached.
    virtual CMarketEventPtr GetMarketEvent(int32_t id) const = 0;
    // Once per cached event, ascending id.
    virtual void ForEachMarketEvent(const CVisit& visit) const = 0;
};

// The market events cache as the session holds it: the events, the pushed
// packages' handler, and the events its instrument menus offer.
class ISessionMarketEventsCache : public IMarketEventsCache, public CMarketEventPackageHandler
{
public:
    struct CStartableEvent
    {
        int32_t id = 0;
        std::wstring name;
    };

    ~ISessionMarketEventsCache() override = default;
    // The market events of the instrument that may be started now, in the
    // cache's order.
    virtual std::vector<CStartableEvent> GetStartableEvents(const CInstLocator& instrument) const = 0;
};

// Queries the server's time now and then; each answer queues a notice of
// type 8 for the connector.
class ISessionTimeRefresher
{
public:
    virtual ~ISessionTimeRefresher() = default;
    // Queries at once and then every period.
    virtual void Start(uint32_t periodMs) = 0;
    virtual void Stop() = 0;
    virtual void RefreshNow() = 0;
    // The last server time received; false when none is valid.
    virtual bool GetLastServerTime(CSystemTime& time) const = 0;
    // Offers the last answer to the trading database; true when the database
    // took the new server time.
    virtual bool OfferLastServerTime(ISessionTradingDB& database) = 0;
};
}
