#pragma once
// Whether an order about to be entered or changed is sane against its
// instrument's properties and the live market of the session's registry.
// Codes besides the basic order checks': 8 outside the sane price range
// (warning), 9 crossing the best opposite price, 10 self-trade, 11 a hidden
// delta that improves the price while self-trading is disallowed, 12 off the
// market (warning), 30 activation better than the limit, 31 stop activation
// worse than the best price of its side, 46 take-profit activation better
// than it.
//
// Prices are compared as stored (a bid's sign reversed); for an instrument
// whose sorter ranks higher stored prices first every better and worse is
// mirrored and every spread changes sign. A rule that needs a market price
// passes when the registry has none. Window thread only; short-lived.

#include "actions/PriceMatcher.h"
#include "records/OrderValidation.h"
#include "records/ZQRecord.h"

#include <cstdint>
#include <optional>
#include <vector>

class CInstrumentPropertiesTree;
class CSortAwareRecordReg;
namespace InstrumentProperties
{
class CRecord;
}

// The primary price format of an instrument's price formats image, when the
// image reads and holds one beside the base format.
std::optional<CDataTypeDefContainer> PrimaryPriceFormat(const std::vector<uint8_t>& image);

class IPriceSanityChecker
{
public:
    virtual ~IPriceSanityChecker() = default;
    // The full check of order entry and bulk price changes.
    virtual bool Check(EOrderValidationResult& code) = 0;
    // The hard checks, without the off-market and sane-range warnings.
    virtual bool CheckWithoutWarnings(EOrderValidationResult& code) = 0;
    // The hard checks with the self-trade rule.
    virtual bool CheckSelfTrading(EOrderValidationResult& code) = 0;
    // The spread rule alone; the code is the caller's to set (9).
    virtual bool CheckSpread(EOrderValidationResult& code) = 0;
    // The hidden-delta rule alone (11).
    virtual bool CheckHiddenDelta(EOrderValidationResult& code) = 0;
};

class CPriceSanityChecker : public IPriceSanityChecker
{
public:
    // Property flags read.
    static constexpr uint64_t kNeverBidHigherThanAsk = 0x40;
    static constexpr uint64_t kAllowChoiceMarket = 0x800;
    static constexpr uint64_t kDisallowSelfTrading = 0x10000000000ull;
    // A tolerance that switches the off-market rule off.
    static constexpr double kOffMarketRuleOff = 100001.0;

    // The properties that apply to the record's instrument locator. With
    // ownCompanyOnly the spread rule looks only at prices of the record's
    // company. None is owned; all must outlive the checker.
    CPriceSanityChecker(const CZQRecord& record, const CSortAwareRecordReg& registry,
                        const InstrumentProperties::CRecord& properties, bool ownCompanyOnly);
    // The same with the properties that the tree resolves for the record's
    // instrument locator, looked up once here. The resolved record stays the
    // tree's, so the checker must not outlive the tree's next clear or
    // rebuild.
    CPriceSanityChecker(const CZQRecord& record, const CSortAwareRecordReg& registry,
                        const CInstrumentPropertiesTree& tree, bool ownCompanyOnly);

    bool Check(EOrderValidationResult& code) override;
    bool CheckWithoutWarnings(EOrderValidationResult& code) override;
    bool CheckSelfTrading(EOrderValidationResult& code) override;
    bool CheckSpread(EOrderValidationResult& code) override;
    bool CheckHiddenDelta(EOrderValidationResult& code) override;

    // The best price of the market of one side (as the rules see it), with
    // or without the record's own order; null when there is none.
    const CZQRecord* FindBestMarketPrice(int32_t side, bool excludeOwnOrder) const
    {
        return Best(MarketMatcher(side, excludeOwnOrder));
    }
    // Whether the instrument's sorter ranks a lower ask first (the normal
    // orientation).
    bool SortsLowerPricesFirst() const noexcept { return m_lowerPricesFirst; }

private:
    // The market of one side: firm prices of the instrument that are neither
    // pending deletion nor implied, without untradable control flags, of the
    // record's attribute values; optionally without the record's own order.
    CPriceMatcher MarketMatcher(int32_t side, bool excludeOwnOrder) const;
    const CZQRecord* Best(const CPriceMatcher& matcher) const;
    // The stored spread of a price against the record, signed by direction.
    double Spread(const CZQRecord& opposite) const;
    bool IsBetter(const CZQRecord::CPrice& a, const CZQRecord::CPrice& b) const;
    bool PassesOffMarketBand() const;
    bool IsInsideSpread() const;
    bool PassesSaneRange() const;
    bool PassesSelfTrade() const;
    bool CheckActivation(EOrderValidationResult& code) const;
    int32_t OppositeSide() const;

    const CZQRecord& m_record;
    const CSortAwareRecordReg& m_registry;
    const InstrumentProperties::CRecord& m_properties;
    bool m_ownCompanyOnly;
    bool m_lowerPricesFirst;
    // The instrument's primary price format, when its properties carry one.
    std::optional<CDataTypeDefContainer> m_priceFormat;
};
