#include "prices/registry/PriceSanityChecker.h"

#include "foundation/DiscriminatedRational.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "prices/registry/RecordReg.h"
#include "records/AttribValsCollection.h"
#include "records/BlobField.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/ZQRecord.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"

#include <algorithm>

namespace
{
constexpr double kTolerance = 1e-7;
constexpr uint32_t kUntradableControlFlags = 0x4 | 0x8;

double Sum(const CZQRecord::CPrice& a, const CZQRecord::CPrice& b)
{
    try
    {
        return (a + b).ToDouble();
    }
    catch (const Quintrel_Numeric::XRationalOverflow&)
    {
        return a.ToDouble() + b.ToDouble();
    }
}

}

std::optional<CDataTypeDefContainer> PrimaryPriceFormat(const InstrumentProperties::CPriceFormatsImage& image)
{
    if (image.empty())
        return std::nullopt;
    CBlobField blob(nullptr, 3);
    PrcFmt::CDataTypeDefCollection formats;
    if (!blob.AssignCopy(image.data(), static_cast<uint32_t>(image.size()), 3) || !formats.Deserialise(blob) ||
        formats.GetFormatCount() < 2)
        return std::nullopt;
    return formats.GetPrimaryFormat();
}

CPriceSanityChecker::CPriceSanityChecker(const CZQRecord& record, const CSortAwareRecordReg& registry,
                                         const InstrumentProperties::CRecord& properties, bool ownCompanyOnly)
    : m_record(record), m_registry(registry), m_properties(properties), m_ownCompanyOnly(ownCompanyOnly),
      m_lowerPricesFirst(registry.SortsLowerPricesFirst(record.GetInstLocator())),
      m_priceFormat(PrimaryPriceFormat(properties.PriceFormats))
{
}

CPriceSanityChecker::CPriceSanityChecker(const CZQRecord& record, const CSortAwareRecordReg& registry,
                                         const CInstrumentPropertiesTree& tree, bool ownCompanyOnly)
    : CPriceSanityChecker(record, registry, tree.GetRecord(record.GetInstLocator()), ownCompanyOnly)
{
}

int32_t CPriceSanityChecker::OppositeSide() const
{
    return m_record.GetSide() == kBidSide ? kAskSide : kBidSide;
}

CPriceMatcher CPriceSanityChecker::MarketMatcher(int32_t side, bool excludeOwnOrder) const
{
    CPriceMatcher matcher;
    matcher.SetInstrument(m_record.GetInstLocator());
    matcher.SetPriceStates(ZQS_FIRM);
    matcher.SetDenyPriceStates(ZQS_DELETE_PENDING | ZQS_IMPLIED);
    matcher.SetDenyControlFlags(kUntradableControlFlags);
    const PrcFmt::CAttribValsCollection& values = m_record.GetAttributeValues();
    if (m_priceFormat && values.GetEntryCount() >= 2)
        matcher.SetAttributes(*m_priceFormat, values.GetPrimaryValues());
    matcher.SetBidAsk(side);
    // Order ids are compared as the ids that survive amendments.
    const int32_t order = m_record.GetPersistentOrderId();
    if (excludeOwnOrder && order != 0)
        matcher.SetExcludedOrderIds({order});
    return matcher;
}

const CZQRecord* CPriceSanityChecker::Best(const CPriceMatcher& matcher) const
{
    return m_registry.FindFirstMatching(matcher);
}

double CPriceSanityChecker::Spread(const CZQRecord& opposite) const
{
    const double spread = Sum(opposite.GetPrice(), m_record.GetPrice());
    return m_lowerPricesFirst ? spread : -spread;
}

bool CPriceSanityChecker::IsBetter(const CZQRecord::CPrice& a, const CZQRecord::CPrice& b) const
{
    return m_lowerPricesFirst ? a < b : b < a;
}

bool CPriceSanityChecker::CheckSpread(EOrderValidationResult&)
{
    if (!m_properties.HasPropertyFlags(kNeverBidHigherThanAsk))
        return true;
    CPriceMatcher matcher = MarketMatcher(OppositeSide(), true);
    if (m_ownCompanyOnly)
        matcher.SetCompany(m_record.GetCompanyId());
    const CZQRecord* best = Best(matcher);
    if (!best)
        return true;
    const double spread = Spread(*best);
    return m_properties.HasPropertyFlags(kAllowChoiceMarket) ? spread > -kTolerance : spread > kTolerance;
}

bool CPriceSanityChecker::PassesOffMarketBand() const
{
    const double tolerance = m_properties.PriceRangeFraction;
    if (tolerance == kOffMarketRuleOff)
        return true;
    CPriceMatcher own = MarketMatcher(m_record.GetSide(), false);
    double first = -1000000000.0;
    double last = 1000000000.0;
    if (const CZQRecord* best = m_registry.FindFirstMatching(own))
    {
        first = best->GetPrice().ToDouble();
        const CZQRecord* worst = m_registry.FindLastMatching(own);
        last = worst ? worst->GetPrice().ToDouble() : first;
    }
    else if (const CZQRecord* opposite = Best(MarketMatcher(OppositeSide(), false)))
        first = last = -opposite->GetPrice().ToDouble();
    const double smaller = std::min(first, last);
    const double larger = std::max(first, last);
    const double low = smaller * (smaller > 0 ? 1 - tolerance : 1 + tolerance);
    const double high = larger * (larger > 0 ? 1 + tolerance : 1 - tolerance);
    const double price = m_record.GetPrice().ToDouble();
    return price - low > kTolerance && high - price > kTolerance;
}

bool CPriceSanityChecker::IsInsideSpread() const
{
    const CZQRecord* bestBid = Best(MarketMatcher(kBidSide, false));
    const CZQRecord* bestAsk = Best(MarketMatcher(kAskSide, false));
    if (!bestBid || !bestAsk)
        return false;
    const double sign = m_lowerPricesFirst ? 1.0 : -1.0;
    const CZQRecord::CPrice& price = m_record.GetPrice();
    if (m_record.GetSide() == kBidSide)
        // It improves the best bid and stays below the best ask.
        return sign * Sum(bestBid->GetPrice(), -price) > kTolerance &&
               sign * Sum(bestAsk->GetPrice(), price) > kTolerance;
    // It stays above the best bid and improves the best ask.
    return sign * Sum(price, bestBid->GetPrice()) > kTolerance && sign * Sum(bestAsk->GetPrice(), -price) > kTolerance;
}

bool CPriceSanityChecker::PassesSaneRange() const
{
    const CZQRecord::CPrice shown = m_record.GetPriceValue();
    return !(shown < m_properties.SecondPriceBounds[0]) && !(m_properties.SecondPriceBounds[1] < shown);
}

bool CPriceSanityChecker::CheckActivation(EOrderValidationResult& code) const
{
    const bool stop = m_record.HasStateIn(ZQS_STOP_ORDER);
    const bool takeProfit = m_record.HasStateIn(ZQS_TAKE_PROFIT_ORDER);
    if (!stop && !takeProfit)
        return true;
    const CZQRecord::CPrice& activation = m_record.GetActivationPrice();
    if (IsBetter(activation, m_record.GetPrice()))
    {
        code = OVR_ActivationBetterThanLimit;
        return false;
    }
    if (const CZQRecord* best = Best(MarketMatcher(m_record.GetSide(), true)))
    {
        if (stop && IsBetter(best->GetPrice(), activation))
        {
            code = OVR_ActivationWorseThanMarket;
            return false;
        }
        if (!stop && IsBetter(activation, best->GetPrice()))
        {
            code = OVR_ActivationBetterThanMarket;
            return false;
        }
    }
    return true;
}

bool CPriceSanityChecker::PassesSelfTrade() const
{
    if (!m_properties.HasPropertyFlags(kDisallowSelfTrading))
        return true;
    CPriceMatcher matcher = MarketMatcher(OppositeSide(), true);
    matcher.SetPriceStates(ZQS_FIRM | ZQS_STOP_ORDER | ZQS_TAKE_PROFIT_ORDER);
    matcher.SetCompany(m_record.GetCompanyId());
    const int32_t account = m_record.GetAccountId();
    if (const CZQRecord* best = Best(matcher))
    {
        const bool otherAccount = account > 0 && best->GetAccountId() > 0 && best->GetAccountId() != account;
        if (!otherAccount && !(Spread(*best) > kTolerance))
            return false;
    }
    if (account > 0)
    {
        matcher.SetAccountId(account);
        if (const CZQRecord* best = Best(matcher); best && !(Spread(*best) > kTolerance))
            return false;
    }
    return true;
}

bool CPriceSanityChecker::Check(EOrderValidationResult& code)
{
    code = OVR_Valid;
    if (!ValidatePrice(m_record, m_properties, code))
        return false;
    if (m_record.IsFirm() && m_record.GetTimeInForce() != TIF_MarketOrder)
    {
        if (!CheckSpread(code))
            code = OVR_InvalidSpread;
        else if (!PassesOffMarketBand() && !IsInsideSpread())
            code = OVR_PriceRangeBeyondThreshold;
        else if (!PassesSaneRange())
            code = OVR_PriceOutsideSanityRange;
        return code == OVR_Valid;
    }
    return CheckActivation(code);
}

bool CPriceSanityChecker::CheckWithoutWarnings(EOrderValidationResult& code)
{
    code = OVR_Valid;
    if (!ValidatePrice(m_record, m_properties, code))
        return false;
    if (m_record.IsFirm() && !CheckSpread(code))
    {
        code = OVR_InvalidSpread;
        return false;
    }
    return CheckActivation(code);
}

bool CPriceSanityChecker::CheckSelfTrading(EOrderValidationResult& code)
{
    code = OVR_Valid;
    if (!ValidatePrice(m_record, m_properties, code))
        return false;
    if (m_record.IsFirm())
    {
        if (!CheckSpread(code))
            code = OVR_InvalidSpread;
        else if (!PassesSelfTrade())
            code = OVR_SelfTrade;
        return code == OVR_Valid;
    }
    if (m_record.HasStateIn(ZQS_STOP_ORDER | ZQS_TAKE_PROFIT_ORDER))
    {
        if (!PassesSelfTrade())
        {
            code = OVR_SelfTrade;
            return false;
        }
        return CheckActivation(code);
    }
    return true;
}

bool CPriceSanityChecker::CheckHiddenDelta(EOrderValidationResult& code)
{
    if (!m_properties.HasPropertyFlags(kDisallowSelfTrading))
        return true;
    if (!m_record.IsFirm() && !m_record.HasActivationPrice())
        return true;
    if (m_record.HasPresence(ZQP_HIDDEN_QUANTITY) && m_record.GetHiddenPriceDelta() < CZQRecord::CPrice(0))
    {
        code = OVR_HiddenDeltaImprovesOwnPrice;
        return false;
    }
    return true;
}
