#include "prices/OrdoSessionFactory.h"

#include "prices/implied/OrdoSessionImpliedPrices.h"
#include "prices/marketevents/OrdoMarketEventsCache.h"
#include "prices/registry/PriceCache.h"
#include "prices/summaries/SessionPriceSummaries.h"
#include "prices/registry/TimeRefresher.h"
#include "prices/registry/ZQRecordReg.h"
#include "session/ClientPackageStorage.h"
#include "session/InstrumentSummary.h"
#include "staticdata/tradingdb/OrdoSessionTradingDB.h"

namespace Zentry::ServerConnection
{
std::unique_ptr<ISessionTradingDB> COrdoSessionFactory::MakeTradingDB()
{
    return std::make_unique<COrdoSessionTradingDB>();
}

std::unique_ptr<IZQRecordReg> COrdoSessionFactory::MakeRecordReg(ISessionTradingDB& database)
{
    return std::make_unique<CZQRecordReg>(database.GetTradingDB().GetPriceSortingCache(), false);
}

std::unique_ptr<ISessionPriceSummaries> COrdoSessionFactory::MakePriceSummaries()
{
    return std::make_unique<CSessionPriceSummaries>();
}

std::unique_ptr<ISessionImpliedPrices> COrdoSessionFactory::MakeImpliedPrices(ISessionTradingDB& database,
                                                                              IZQRecordReg& registry,
                                                                              COrdoSession& session)
{
    return std::make_unique<COrdoSessionImpliedPrices>(database.GetTradingDB(), dynamic_cast<CZQRecordReg&>(registry),
                                                       session);
}

std::unique_ptr<ISessionPriceCache> COrdoSessionFactory::MakePriceCache(COrdoSession& session)
{
    return std::make_unique<CPriceCache>(session);
}

std::unique_ptr<ISessionMarketEventsCache> COrdoSessionFactory::MakeMarketEventsCache(COrdoSession* session)
{
    return session ? std::make_unique<COrdoMarketEventsCache>(*session) : std::make_unique<COrdoMarketEventsCache>();
}

std::unique_ptr<ISessionTimeRefresher> COrdoSessionFactory::MakeTimeRefresher(
    CClientPackageStorage& store, CDelayedActionMgr& delayedActions, ClientConnection::IClientConnectionMgr& connectionMgr,
    CSessionLocator connector)
{
    return std::make_unique<CTimeRefresher>(store, delayedActions, connectionMgr, connector);
}
}
