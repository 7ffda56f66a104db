#pragma once
// Makes what a trading-server session owns from the layers above it: its
// trading database, price registry and implied-price clients, its deal,
// price and market events caches, its price summaries and its server time
// refresher. The application gives each session the one factory that makes
// the real kinds; tests give their own.
// Window thread only.

#include "actions/BaseCallbackAction.h"
#include "actions/DelayedActionMgrEx.h"
#include "session/SessionLocator.h"

#include <cstdint>
#include <memory>

class CClientPackageStorage;

namespace ClientConnection
{
class IClientConnectionMgr;
}

namespace Zentry::ServerConnection
{
class COrdoSession;
class IInstrumentSummary;
class ISessionDealCache;
class ISessionImpliedPrices;
class ISessionInstrumentDealCache;
class ISessionMarketEventsCache;
class ISessionPriceCache;
class ISessionPriceSummaries;
class ISessionTimeRefresher;
class ISessionTradingDB;
class IZQRecordReg;

class IOrdoSessionFactory
{
public:
    using CDelayedActionMgr = CDelayedActionMgrEx<CBaseCallbackAction, void*>;

    virtual ~IOrdoSessionFactory() = default;

    virtual std::unique_ptr<ISessionTradingDB> MakeTradingDB() = 0;
    // Side 1: the deleted deals; any other: the live deals.
    virtual std::unique_ptr<ISessionDealCache> MakeDealCache(int32_t side) = 0;
    // The live price records, bound to the database's instruments.
    virtual std::unique_ptr<IZQRecordReg> MakeRecordReg(ISessionTradingDB& database) = 0;
    virtual std::unique_ptr<ISessionPriceSummaries> MakePriceSummaries() = 0;
    virtual std::unique_ptr<ISessionImpliedPrices> MakeImpliedPrices(ISessionTradingDB& database,
                                                                     IZQRecordReg& registry,
                                                                     COrdoSession& session) = 0;
    // An empty summary entry for one instrument.
    virtual std::unique_ptr<IInstrumentSummary> MakeInstrumentSummary() = 0;
    virtual std::unique_ptr<ISessionPriceCache> MakePriceCache(COrdoSession& session) = 0;
    // Holds the deals of up to size deals per instrument.
    virtual std::unique_ptr<ISessionInstrumentDealCache> MakeInstrumentDealCache(int32_t size) = 0;
    // For a session: a cache that loads the session's events at once (and
    // throws when that fails). Without one: the empty cache a session holds
    // until its first start, which never loads.
    virtual std::unique_ptr<ISessionMarketEventsCache> MakeMarketEventsCache(COrdoSession* session) = 0;
    virtual std::unique_ptr<ISessionTimeRefresher>
    MakeTimeRefresher(CClientPackageStorage& store, CDelayedActionMgr& delayedActions,
                      ClientConnection::IClientConnectionMgr& connectionMgr, CSessionLocator connector) = 0;
};
}
