#pragma once
// The session collection's server-action processor: it applies what a
// trading server pushes to the caches of the session it came for (the price
// registry, the implied-price clients, the price summaries and the trading
// database) before anybody hears of it, and answers whether the event is to
// be published. It keeps nothing of its own; the client instrument
// subscription set it reads is the program's.
// Window thread only.

#include "session/OrdoServerActionProcessor.h"

#include <cstdint>
#include <memory>

class CClientInstLocSubscriptions;
class CClientTradingDB;
class CZQRecordReg;

namespace Zentry::ServerConnection
{
class ISessionTradingDB;

class CZentryServerActionProcessor : public COrdoServerActionProcessor
{
public:
    // Bit 0x8 of a record's permitted actions: the user may trade on it.
    static constexpr uint32_t kTradablePermission = 0x8;
    // Engine types whose prices the client marks tradable itself.
    static constexpr int32_t kAutoMatchingEngine = 3;
    static constexpr int32_t kFifoEngine = 6;
    // Instrument permission to trade, and the instrument-state action bit
    // that lets an implied price be shown.
    static constexpr uint32_t kTradePermission = 0x4;
    static constexpr uint32_t kShowImpliedStateMask = 0x2;
    // The server runs exchange-gateway connections.
    static constexpr uint32_t kGatewayServerFlag = 0x4;

    // Null subscriptions: the program's set (GetClientInstLocSubscriptions)
    // at the time of each question.
    explicit CZentryServerActionProcessor(const CClientInstLocSubscriptions* subscriptions = nullptr) noexcept
        : m_subscriptions(subscriptions)
    {
    }

    bool ApplyPriceInsert(COrdoSession& session, const CPriceInsAction& insert, EFlashingPolicy policy) override;
    bool ApplyPriceUpdate(COrdoSession& session, const CPriceUpdAction& update, EFlashingPolicy policy) override;
    bool ApplyPriceDelete(COrdoSession& session, const CPriceDelAction& remove,
                          std::unique_ptr<CZQRecord>& removed) override;
    // Routes 0x80000b and 0x80000c to ApplyImpliedInsert/ApplyImpliedDelete.
    bool ApplyImpliedPriceAction(COrdoSession& session, const CoreActionTypes::CBaseAction& action) override;
    // Routes a static-data package to its operation below by its id.
    bool ApplyStaticData(COrdoSession& session, const CorePackageTypes::CPackage& package) override;
    // RunPendingCalculations.
    bool RunDeferredImpliedWork(COrdoSession& session) override { return RunPendingCalculations(session); }
    bool IsWanted(const CZQRecord& record) const override;
    // A price the client's own engine calculated passes only when the
    // instrument states allow it (InstrumentStatesAllowPrice); every other
    // price passes.
    bool PassesImpliedTest(const COrdoSession& session, const CZQRecord& record) const override;

    // The server-calculated implied prices, for the external client.
    static bool ApplyImpliedInsert(COrdoSession& session, const CoreActionTypes::CBaseAction& action);
    static bool ApplyImpliedDelete(COrdoSession& session, const CoreActionTypes::CBaseAction& action);

    // Static data: each returns the trading database's answer.
    static bool ApplyCompany(COrdoSession& session, const CorePackageTypes::CPackage& package);
    static bool ApplyUser(COrdoSession& session, const CorePackageTypes::CPackage& package);
    static bool ApplyInstrumentPropertiesCommand(COrdoSession& session, const CorePackageTypes::CPackage& package);
    static bool ApplyInstrumentPropertiesCollectionDelta(COrdoSession& session,
                                                         const CorePackageTypes::CPackage& package);
    static bool ApplyInstrumentSets(COrdoSession& session, const CorePackageTypes::CPackage& package);
    static bool ApplyCollectionDeltas(COrdoSession& session, const CorePackageTypes::CPackage& package);
    static bool ApplyServerInterestFields(COrdoSession& session, const CorePackageTypes::CPackage& package);
    static bool ApplyGatewayStrings(COrdoSession& session, const CorePackageTypes::CPackage& package);
    static bool ApplyUserSettings(COrdoSession& session, const CorePackageTypes::CPackage& package);
    static bool ApplyCompanyAccounts(COrdoSession& session, const CorePackageTypes::CPackage& package);
    // 3/69: the engine recalculates everything at its next pass; true.
    static bool RequestFullRecalculation(COrdoSession& session);

    // The external client's changes, then the engine's end-of-batch step;
    // true when neither did anything.
    static bool RunPendingCalculations(COrdoSession& session);

    // The owner or the action user is positive or special, or the
    // instrument is subscribed (without a set nothing is).
    static bool IsPriceWanted(const CZQRecord& record, const CClientInstLocSubscriptions* subscriptions);
    // The instrument state of the record, and of every constituent of an
    // implied record, allows action 0x2.
    static bool InstrumentStatesAllowPrice(const COrdoSession& session, const CZQRecord& record);
    // Removes every record that is delete-pending.
    static void PurgeMarkedPrices(CZQRecordReg& registry);

    // Sets or clears the record's tradable bit by the user's permission on
    // auto-matching and price-priority engines; others keep the server's.
    static void SetTradability(const ISessionTradingDB& database, CZQRecord& record);

private:
    // Instrument sets and collection deltas: the relations go first, each
    // record is applied in order until one fails, then marked prices go, the
    // registry is re-indexed and notification 1 is queued.
    template <typename ListPackage, typename Apply>
    static bool ApplyInstrumentChanges(COrdoSession& session, const ListPackage& list, Apply apply);
    // After instrument properties changed: the engine's prices go and
    // notification 2 is queued.
    static void AfterInstrumentPropertiesChanged(COrdoSession& session);
    static void QueueNotification(COrdoSession& session, uint32_t type);
    static CZQRecordReg& Registry(COrdoSession& session);

    const CClientInstLocSubscriptions* m_subscriptions;
};
}
