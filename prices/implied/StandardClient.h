#pragma once
// The session's side of the implied-price engine: the client through which
// the engine sees the session's prices and instrument properties and
// publishes its prices, the two settings that switch and tune it, and the
// points at which the session tells it of price changes, static-data reloads
// and the end of each batch. Calculated prices are published and withdrawn
// only as price insert and delete actions in multi-action packages stored in
// the session's incoming package store, so they reach the registry, the
// engine and the subscribers by the road of server prices.
//
// The session's class supplies three operations: whether to stamp the local
// change time, the owner word of the packages, and the package store.
// Window thread only.

#include "prices/implied/CalsClient.h"
#include "prices/implied/PricePredicate.h"
#include "records/ActionTarget.h"
#include "records/ZQRecord.h"

#include <cstdint>
#include <memory>

class CZQRecordReg;
class IStorePackages;
namespace CoreActionTypes
{
class CBaseAction;
class CMultiActionRecord;
}

namespace DuviZode
{
class CCalsController;
class ICalsTradingData;

class CStandardClient : public CCalsClient
{
public:
    // "CalsDepth" beyond this would let relations that feed each other run
    // for ever; larger settings are taken as this.
    static constexpr int32_t kMaximumCalsDepth = 32;

    CStandardClient(ICalsTradingData& tradingData, CZQRecordReg& registry);
    // The controller is let go first, then destroyed: its relations'
    // withdrawals send nothing.
    ~CStandardClient() override;

    // The settings "CalsDepth" (0 switches the engine off; a negative depth
    // counts as 0 and one above kMaximumCalsDepth as that) and
    // "GenerateFromIndicativePrices"; with recalculate-now a changed setting
    // registers the relations again and recalculates everything.
    void ConfigureImpliedPrices(int32_t depth, bool indicative, bool recalculateNow);

    // CCalsClient.
    const InstrumentProperties::CRecord* GetOriginProperties(const CInstLocator& locator, int32_t originId) override;
    const InstrumentProperties::CRecord& GetProperties(const CInstLocator& locator) override;
    void ListLocators(const CInstLocator& pattern, CLocators& out) override;
    CPriceStatePredicate& GetStatePredicate() override { return m_sourcePredicate; }
    // The predicate decides; the further predicate is not asked.
    const CZQRecord* FindBestPrice(const CInstLocator& locator, int32_t side, const CPricePredicate& predicate,
                                   const CPricePredicate& further) override;
    bool RanksAhead(const CZQRecord& a, const CZQRecord& b) override;
    bool GetOwnCompanyId(int32_t& companyId) override;
    bool CanTradeAgainst(const CInstLocator&, int32_t, int32_t, int32_t, int32_t, int32_t) override { return false; }
    // A clone of the record (its local change time stamped while the session
    // is not loading) in a price insert, queued in the session's store.
    void InsertPrice(CCalculatedZqRecord& record) override;
    // A price delete (code 57007, now), queued; only while a controller
    // exists.
    void DeletePrice(const CPriceLocator& price, const CInstLocator& locator, int32_t side) override;
    // Engine 0 and the next order id of the session (the first is 1).
    void NewPriceLocator(const CInstLocator& locator, CPriceLocator& price) override;

    // The session's part.
    virtual bool ShouldStampTime() = 0;
    virtual bool GetPackageOwner(uint32_t& owner) = 0;
    virtual IStorePackages& GetPackageSink() = 0;

    // Engine operations the session calls.
    CCalsController* GetController() noexcept { return m_controller.get(); }
    // Unregisters everything and registers the relations the static data
    // calls for, without recalculating.
    void RegisterRelations();
    // Registers the relations and recalculates everything.
    void RegisterAndRecalculate();
    // Unregisters every relation (their prices withdrawn).
    void UnregisterAll();
    // Every relation withdraws its prices; they stay registered.
    void WithdrawAll();
    void RecalculateAll();
    // Static data the relations read changed: everything is recalculated at
    // the next end of a batch.
    void RequestFullRecalculation() noexcept { m_fullRecalculation = true; }
    bool IsFullRecalculationRequested() const noexcept { return m_fullRecalculation; }
    // Tells the controller of a price the session inserted, replaced or took
    // out, unless this engine generated it.
    void ReportPriceChange(const CZQRecord& price);
    // The end of a batch of server packages; true when it did anything.
    bool EndOfBatch();

    // Appends to the package the actions that deal the quantity of the
    // price: for a price that is not implied a deal on it (by volume where
    // the instrument lets the server find the best single deal); for an
    // implied price one implied-price deal, or a deal on each of its plain
    // constituents where the server or the instrument asks for that.
    void AddDealActions(const CZQRecord& price, const CZQRecord::CQuantity& quantity, const CActionTarget& target,
                        CoreActionTypes::CMultiActionRecord& package, bool nameEveryPrice);

    ICalsTradingData& GetTradingData() noexcept { return m_tradingData; }

protected:
    CZQRecordReg& GetRegistry() noexcept { return m_registry; }

private:
    void Queue(std::unique_ptr<CoreActionTypes::CBaseAction> action);
    void AddConstituentDeals(const CZQRecord& price, const CZQRecord::CQuantity& quantity, const CActionTarget& target,
                             CoreActionTypes::CMultiActionRecord& package, bool nameEveryPrice);
    bool FindsBestSingleDeal(const CInstLocator& instrument);

    ICalsTradingData& m_tradingData;
    CZQRecordReg& m_registry;
    std::unique_ptr<CCalsController> m_controller;
    uint32_t m_orderIds = 0;
    CPriceStatePredicate m_sourcePredicate;
    bool m_fullRecalculation = false;
};
}
