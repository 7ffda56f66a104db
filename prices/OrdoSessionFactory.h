#pragma once
// Makes what a trading-server session owns: the trading database, the price
// registry sorted by the database's sorters, the price summaries, the
// implied-price clients, the order-state cache, the market events cache and
// the server time refresher. The parts that the layers above the price model
// own (deal caches, deal summaries) come from the upper parts the
// application gives.
// Window thread only.

#include "session/OrdoSessionFactory.h"

namespace Zentry::ServerConnection
{
class COrdoSessionFactory : public IOrdoSessionFactory
{
public:
    class IUpperParts
    {
    public:
        virtual ~IUpperParts() = default;
        virtual std::unique_ptr<ISessionDealCache> MakeDealCache(int32_t side) = 0;
        virtual std::unique_ptr<IInstrumentSummary> MakeInstrumentSummary() = 0;
        virtual std::unique_ptr<ISessionInstrumentDealCache> MakeInstrumentDealCache(int32_t size) = 0;
    };

    // The upper parts must outlive the factory.
    explicit COrdoSessionFactory(IUpperParts& upper) noexcept : m_upper(upper) {}

    std::unique_ptr<ISessionTradingDB> MakeTradingDB() override;
    std::unique_ptr<ISessionDealCache> MakeDealCache(int32_t side) override { return m_upper.MakeDealCache(side); }
    // Over the database's price-sorting cache; prices are sorted when a list
    // is read.
    std::unique_ptr<IZQRecordReg> MakeRecordReg(ISessionTradingDB& database) override;
    std::unique_ptr<ISessionPriceSummaries> MakePriceSummaries() override;
    std::unique_ptr<ISessionImpliedPrices> MakeImpliedPrices(ISessionTradingDB& database, IZQRecordReg& registry,
                                                             COrdoSession& session) override;
    std::unique_ptr<IInstrumentSummary> MakeInstrumentSummary() override { return m_upper.MakeInstrumentSummary(); }
    std::unique_ptr<ISessionPriceCache> MakePriceCache(COrdoSession& session) override;
    std::unique_ptr<ISessionInstrumentDealCache> MakeInstrumentDealCache(int32_t size) override
    {
        return m_upper.MakeInstrumentDealCache(size);
    }
    // A COrdoMarketEventsCache: loading for the session, or the empty one.
    std::unique_ptr<ISessionMarketEventsCache> MakeMarketEventsCache(COrdoSession* session) override;
    std::unique_ptr<ISessionTimeRefresher> MakeTimeRefresher(CClientPackageStorage& store,
                                                             CDelayedActionMgr& delayedActions,
                                                             ClientConnection::IClientConnectionMgr& connectionMgr,
                                                             CSessionLocator connector) override;

private:
    IUpperParts& m_upper;
};
}
