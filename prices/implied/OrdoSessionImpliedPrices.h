#pragma once
// A trading-server session's implied prices as the session drives them: its
// own engine (the front-end client) and the client of the implied prices the
// server calculates, with the hooks the session and its server-action route
// call as prices change, static data reloads, prices are reloaded and
// batches of server packages end. Both clients start enabled.
// Window thread only.

#include "prices/implied/FrontEndCalsClient.h"
#include "session/SessionImpliedPrices.h"

#include <memory>

class CClientTradingDB;
class CZQRecordReg;

namespace DuviZode
{
class ICalsSession;
class ICalsTradingData;
}

namespace Zentry::ServerConnection
{
class COrdoSession;

class COrdoSessionImpliedPrices : public ISessionImpliedPrices
{
public:
    // Over a session and trading data that outlive it.
    COrdoSessionImpliedPrices(DuviZode::ICalsSession& session, DuviZode::ICalsTradingData& tradingData,
                              CZQRecordReg& registry);
    // For a trading-server session: its trading database, price registry and
    // the session itself (the company it trades for, its loading flag,
    // connector, package store and server time).
    COrdoSessionImpliedPrices(CClientTradingDB& database, CZQRecordReg& registry, COrdoSession& session);
    ~COrdoSessionImpliedPrices() override;

    CFrontEndCalsClient& GetFrontEndClient() noexcept { return m_engine; }
    CZentryExternalCalsClient& GetExternalClient() noexcept { return m_external; }

    // ConfigureImpliedPrices of the engine.
    void Configure(int32_t depth, bool generateFromIndicative, bool recalculate) override;
    // The external client hears of the price locator, then the engine of
    // the price (while enabled, unless it made it).
    void OnPriceInserted(const CZQRecord& record) override;
    // The external client hears of both price locators, then the engine of
    // both records, the previous first.
    void OnPriceUpdated(const CZQRecord* previous, const CZQRecord& record) override;
    // The engine's notice alone (a price taken out of the registry).
    void NotifyPrice(const CZQRecord& record) override;
    // CALINS and CALDEL, while the external client is enabled.
    bool ApplyServerImpliedInsert(const CoreActionTypes::CBaseAction& action) override;
    bool ApplyServerImpliedDelete(const CoreActionTypes::CBaseAction& action) override;
    // Before "GET ALL PRICES": the engine withdraws its prices and the
    // external client forgets the server's; both are disabled until the
    // reload's reset notice is drained (EnableAll).
    void StopForPriceReload() override;
    void EnableAll() override;
    bool IsFrontEndEnabled() const override { return m_engine.IsActive(); }
    bool IsExternalEnabled() const override { return m_external.IsActive(); }
    // The session's static data was loaded: the relations are registered.
    void StaticDataReloaded() override;
    // Internal notices 1 and 2: the relations are made again and everything
    // is recalculated.
    void ReloadAndRecalculate() override;
    void WithdrawAll() override;
    void UnregisterAll() override;
    void MarkForRecalculation() override;
    // The external client's pass, and the engine's end-of-batch step when
    // that did nothing; true when neither did anything.
    bool RunDeferredWork() override;
    // True when the second price sorts before the first under the sorter of
    // the first's instrument.
    bool ComparePricesTieBreak(const CZQRecord& first, const CZQRecord& second) const override;
    // The engine's deal allocation.
    void DealOnImpliedPrice(const CZQRecord& price, const CZQRecord::CQuantity& quantity, const CActionTarget& target,
                            CoreActionTypes::CMultiActionRecord& package, bool nameEveryPrice) override;

private:
    COrdoSessionImpliedPrices(std::unique_ptr<DuviZode::ICalsSession> session,
                              std::unique_ptr<DuviZode::ICalsTradingData> tradingData, CZQRecordReg& registry);

    // Adapters made for a trading-server session; declared first so they
    // outlive the clients.
    std::unique_ptr<DuviZode::ICalsSession> m_ownedSession;
    std::unique_ptr<DuviZode::ICalsTradingData> m_ownedTradingData;
    CFrontEndCalsClient m_engine;
    CZentryExternalCalsClient m_external;
};
}
