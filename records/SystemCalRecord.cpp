#include "records/SystemCalRecord.h"

#include "records/InstrumentPropertiesRecord.h"

namespace DuviZode
{
namespace
{
using CPrice = CZQRecord::CPrice;
using CQuantity = CZQRecord::CQuantity;

// Whether the value is a whole multiple of a whole positive step, told in
// 64-bit arithmetic (the usual quantities and increments); false when that
// cannot tell.
bool IsWholeMultiple(const CQuantity& value, const CQuantity& step) noexcept
{
    return value.denominator() == 1 && step.denominator() == 1 && step.numerator() > 0 &&
           value.numerator() % step.numerator() == 0;
}

// The value rounded down (towards zero for the positive quantities here) to
// a multiple of the step.
CQuantity RoundDown(const CQuantity& value, const CQuantity& step)
{
    if (IsWholeMultiple(value, step))
        return value;
    return value - value.Remainder(step);
}

CQuantity RoundUp(const CQuantity& value, const CQuantity& step)
{
    if (IsWholeMultiple(value, step))
        return value;
    const CQuantity remainder = value.Remainder(step);
    return !remainder ? value : value - remainder + (remainder.numerator() > 0 ? step : -step);
}
}

CZQRecord::CPrice RoundImpliedPrice(const CPrice& value, uint8_t decimals)
{
    const int64_t scale = DecimalScale(decimals);
    // A price already on the grid (its denominator divides the scale) is
    // its own rounding.
    if (scale % value.denominator() == 0)
        return value;
    const CPrice unit(1, scale);
    const CPrice remainder = value.Remainder(unit);
    CPrice rounded = value - remainder;
    if (remainder.numerator() > 0)
        rounded += unit;
    return rounded;
}

CSystemCalRecord::CSystemCalRecord(const CRelationship* relationship, int32_t kind, const CInstLocator& instrument)
    : CCalculatedZqRecord(relationship, kind)
{
    SetInstLocator(instrument);
}

CSystemCalRecord::CSystemCalRecord(const CSystemCalRecord& other) = default;

CSystemCalRecord::~CSystemCalRecord() = default;

std::unique_ptr<CCalculatedZqRecord> CSystemCalRecord::CloneCalculated() const
{
    return std::make_unique<CSystemCalRecord>(*this);
}

std::shared_ptr<CCalculatedZqRecord::CConstituent>
CSystemCalRecord::MakeConstituentEntry(const CCalculatedZqRecord& price) const
{
    if (price.GetCalculationKind() == ServerCalculation)
        return std::make_shared<CConstituent>(price.GetPriceLocator(), price.CloneCalculated());
    return std::make_shared<CConstituent>(price.GetPriceLocator(), price);
}

void CSystemCalRecord::AddLeg(const CZQRecord* leg, const InstrumentProperties::CRecord& properties,
                              std::shared_ptr<const CZQRecord> copy)
{
    if (!leg)
        return;
    const bool first = GetConstituents().empty();
    AddConstituent(*leg, CQuantity(), false, CRatio(1), true, std::move(copy));
    const CCalculatedZqRecord* implied = AsImplied(*leg);

    const CQuantityIncrement increment =
        implied ? implied->GetQuantityIncrement()
                : CQuantityIncrement::FromRational(properties.QuantityIncrement,
                                                   properties.QuantityDisplayFormat.maxDecimals);
    if (first)
        SetQuantityIncrement(increment);
    else
    {
        CQuantityIncrement combined = GetQuantityIncrement();
        combined.Combine(increment);
        SetQuantityIncrement(combined);
    }

    if (!implied && !(properties.HasPropertyFlags(InstrumentProperties::Flags::TRADEABLE |
                                                  InstrumentProperties::Flags::ALLOW_SINGLE_DEALING) &&
                      !leg->IsIndicative()))
        SetPermittedActions(GetPermittedActions() & ~kPermitTrade);

    const CQuantity& minimum = implied ? implied->GetMinimumQuantity() : properties.MinQuantity;
    if (first || GetMinimumQuantity() < minimum)
        SetMinimumQuantity(minimum);

    const CQuantity& quantity = leg->GetQuantity();
    if (first || quantity < GetQuantity())
    {
        if (IsAllOrNone())
            SetQuantityValid(false);
        else if (leg->IsAllOrNone())
            SetControlFlag(ZQQ_ALLORNONE, true);
        SetQuantity(quantity);
    }
    else if (leg->IsAllOrNone())
    {
        if (GetQuantity() < quantity)
            SetQuantityValid(false);
        SetControlFlag(ZQQ_ALLORNONE, true);
    }

    if (first)
    {
        SetDateTime(leg->GetDateTime());
        SetSystemRank(leg->GetSystemRank());
    }
    else
    {
        if (leg->GetDateTime() > GetDateTime())
            SetDateTime(leg->GetDateTime());
        if (leg->GetSystemRank() > GetSystemRank())
            SetSystemRank(leg->GetSystemRank());
    }
}

void CSystemCalRecord::Finish(const InstrumentProperties::CRecord& properties)
{
    const CQuantity increment = GetQuantityIncrement().ToRational();
    const CQuantity minimum = GetMinimumQuantity();
    const CQuantity quantity = GetQuantity();
    const CQuantity roundedMinimum = RoundUp(minimum, increment);
    const CQuantity roundedQuantity = RoundDown(quantity, increment);
    if (IsAllOrNone() && roundedQuantity != quantity)
        SetQuantityValid(false);
    if (roundedQuantity < roundedMinimum)
    {
        if (quantity < minimum)
            SetMinimumQuantity(quantity);
        SetQuantityValid(false);
    }
    else
    {
        SetMinimumQuantity(roundedMinimum);
        SetQuantity(roundedQuantity);
    }

    const CPrice price = RoundImpliedPrice(GetCalculationPrice(), properties.PriceDisplayFormat.maxDecimals);
    SetBidAskPrice(GetSide(), IsBid() ? -price : price);

    if (!properties.HasPropertyFlags(InstrumentProperties::Flags::TRADE_IMPLIED_PRICES))
        SetPermittedActions(GetPermittedActions() & ~kPermitTrade);
    if (HasDuplicateOrder())
        SetState(ZQS_IMPLIED | ZQS_INDICATIVE);
}
}
