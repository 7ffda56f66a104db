#include "records/OrderValidation.h"

#include "foundation/PrecisionDouble.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/ZQRecord.h"

#include <iterator>

namespace
{
using CPrice = CZQRecord::CPrice;
using CQuantity = CZQRecord::CQuantity;
namespace Flags = InstrumentProperties::Flags;

// The fixed bounds of implied prices and quantities.
const CPrice kImpliedMinimumPrice(-1000000000);
const CPrice kImpliedMaximumPrice(1000000000);
const CQuantity kImpliedMinimumQuantity(1, 10000000);
const CQuantity kImpliedMaximumQuantity(1000000000);

bool HasFlag(const InstrumentProperties::CRecord& properties, uint64_t flag) noexcept
{
    return (properties.PropertyFlags & flag) != 0;
}

// Exactly one of the six states.
bool IsSingleState(uint32_t state) noexcept
{
    switch (state)
    {
    case ZQS_FIRM:
    case ZQS_INDICATIVE:
    case ZQS_REFERENCE:
    case ZQS_WITHHELD:
    case ZQS_STOP_ORDER:
    case ZQS_TAKE_PROFIT_ORDER:
        return true;
    default:
        return false;
    }
}

// A whole number of steps; a step that is not above zero makes no grid.
template <typename Rational> bool IsOnStep(const Rational& value, const Rational& step)
{
    return step.numerator() > 0 && value.IsMultipleOf(step);
}

// A multiple of 1/10^places.
template <typename Rational> bool HasDecimalPlaces(const Rational& value, uint8_t places)
{
    const auto scale = static_cast<int64_t>(Quintrel_Numeric::PowerOfTen(places));
    return value.IsMultipleOf(Rational(1, scale));
}

bool Fail(EOrderValidationResult& code, EOrderValidationResult failure) noexcept
{
    code = failure;
    return false;
}

bool HasHiddenValues(const CZQRecord& record) noexcept
{
    return record.GetHiddenQuantity().numerator() != 0 || record.GetHiddenPriceDelta().numerator() != 0;
}

bool IsOneSide(const CZQRecord& record) noexcept
{
    return record.GetSide() == kBidSide || record.GetSide() == kAskSide;
}
}

bool AllowsAllOrNone(const InstrumentProperties::CRecord& properties) noexcept
{
    return HasFlag(properties, Flags::ENABLE_AON);
}

bool IsExpiryTypeAllowed(const CZQRecord& record, const InstrumentProperties::CRecord& properties,
                         EOrderValidationResult& code)
{
    const ETimeInForce type = record.GetTimeInForce();
    if ((type == TIF_GoodTillDate && !HasFlag(properties, Flags::ALLOW_GOOD_TILL_DATE)) ||
        (type == TIF_GoodForDay && !HasFlag(properties, Flags::ALLOW_GOOD_FOR_DAY)))
        return Fail(code, OVR_ExpiryTypeNotAllowed);
    return true;
}

bool ValidatePrice(const CZQRecord& record, const InstrumentProperties::CRecord& properties,
                   EOrderValidationResult& code)
{
    if (record.IsImplied())
        return ValidateImpliedPrice(record, properties, code);

    const uint32_t state = record.GetState();
    if (!IsSingleState(state))
        return Fail(code, OVR_InvalidPriceState);
    if (!(properties.AllowedPriceStates & state) && state != ZQS_WITHHELD)
        return Fail(code, OVR_OrderTypeNotPermitted);
    if (!record.HasPresence(ZQP_QUANTITY))
        return Fail(code, OVR_QuantityMissing);

    const ETimeInForce type = record.GetTimeInForce();
    const bool hasPrice = record.HasPresence(ZQP_PRICE);
    if (!hasPrice && type != TIF_MarketOrder &&
        !(HasFlag(properties, Flags::HAS_SETTLEMENT_PRICE) && record.HasPresence(ZQP_SETTLEMENT_PRICE)))
        return Fail(code, OVR_PriceMissing);

    const CPrice& minimumPrice = properties.FirstPriceBounds[0];
    const CPrice& maximumPrice = properties.FirstPriceBounds[1];
    if (hasPrice && record.IsPriceValid())
    {
        if (!InRange(record.GetPriceValue(), minimumPrice, maximumPrice))
            return Fail(code, OVR_PriceOutOfRange);
        if (!properties.PriceStepping.CheckPrice(record.GetPrice(), nullptr))
            return Fail(code, OVR_PriceNotOnStepping);
    }
    if (record.HasPresence(ZQP_SETTLEMENT_PRICE) &&
        !HasDecimalPlaces(record.GetSettlementPrice(), properties.SettlementPriceDisplayFormat.maxDecimals))
        return Fail(code, OVR_PriceNotOnStepping);

    if (record.IsQuantityValid())
    {
        const bool forced = HasFlag(properties, Flags::FORCE_ALL_OR_NONE);
        if (AllowsAllOrNone(properties))
        {
            if (!record.IsAllOrNone() && forced)
                return Fail(code, OVR_AllOrNoneRequired);
        }
        else if (record.IsAllOrNone() || forced)
            return Fail(code, OVR_AllOrNoneNotAllowed);
        if (!InRange(record.GetQuantity(), properties.MinQuantity, properties.MaxQuantity))
            return Fail(code, OVR_QuantityOutOfRange);
        if (!IsOnStep(record.GetQuantity(), properties.QuantityIncrement))
            return Fail(code, OVR_QuantityNotOnStepping);
    }

    if (record.HasPresence(ZQP_HIDDEN_QUANTITY))
    {
        if (!HasFlag(properties, Flags::ENABLE_HIDDENQTY) && HasHiddenValues(record))
            return Fail(code, OVR_HiddenQuantityNotAllowed);
        if (!IsPositive(record.GetHiddenQuantity()))
            return Fail(code, OVR_HiddenQuantityNotPositive);
        if (!IsOnStep(record.GetHiddenQuantity(), properties.QuantityIncrement))
            return Fail(code, OVR_HiddenQuantityNotOnStepping);
        if (type == TIF_FillOrKill || type == TIF_FillAndKill || type == TIF_MarketOrder)
            return Fail(code, OVR_HiddenQuantityNotAllowedForOrderType);
    }

    if (record.HasPresence(ZQP_SIDE) && !IsOneSide(record))
        return Fail(code, OVR_SideMissing);
    if (static_cast<uint32_t>(type) > TIF_MarketOrder)
        return Fail(code, OVR_TimeInForceNotPermitted);
    if (!IsExpiryTypeAllowed(record, properties, code))
        return false;

    if (state == ZQS_WITHHELD || record.IsStopOrTakeProfitState())
    {
        if ((state & ZQS_STOP_ORDER) && !record.HasStopActivationPrice())
            return Fail(code, OVR_StopOrderWithoutActivationPrice);
        if ((state & ZQS_TAKE_PROFIT_ORDER) && !record.IsTakeProfit())
            return Fail(code, OVR_TakeProfitWithoutActivationPrice);
        // The trigger as the user entered it: a bid's stored value is reversed.
        if (record.HasActivationPrice() &&
            !InRange(record.GetActivationPriceValue(), minimumPrice, maximumPrice))
            return Fail(code, OVR_ActivationPriceOutOfRange);
    }
    else if (record.HasStopActivationPrice())
        return Fail(code, OVR_StopOrderStateInvalid);
    else if (record.IsTakeProfit())
        return Fail(code, OVR_TakeProfitStateInvalid);

    if (type == TIF_MarketOrder && !HasFlag(properties, Flags::ALLOW_MARKET_ORDER))
        return Fail(code, OVR_MarketOrdersNotAllowedOnInstrument);
    code = OVR_Valid;
    return true;
}

bool ValidateImpliedPrice(const CZQRecord& record, const InstrumentProperties::CRecord& properties,
                          EOrderValidationResult& code)
{
    const uint32_t state = record.GetState() & ~ZQS_IMPLIED;
    if (!IsSingleState(state))
        return Fail(code, OVR_InvalidPriceState);
    if (!(state & (ZQS_FIRM | ZQS_INDICATIVE | ZQS_WITHHELD)))
        return Fail(code, OVR_OrderTypeNotPermitted);
    if (record.HasPresence(ZQP_PRICE) && record.IsPriceValid())
    {
        if (!InRange(record.GetPrice(), kImpliedMinimumPrice, kImpliedMaximumPrice))
            return Fail(code, OVR_PriceOutOfRange);
        if (!HasDecimalPlaces(record.GetPrice(), properties.PriceDisplayFormat.maxDecimals))
            return Fail(code, OVR_PriceNotOnStepping);
    }
    if (record.HasPresence(ZQP_QUANTITY) && record.IsQuantityValid())
    {
        if (!InRange(record.GetQuantity(), kImpliedMinimumQuantity, kImpliedMaximumQuantity))
            return Fail(code, OVR_QuantityOutOfRange);
        if (!IsOnStep(record.GetQuantity(), properties.QuantityIncrement))
            return Fail(code, OVR_QuantityNotOnStepping);
    }
    if (record.HasPresence(ZQP_HIDDEN_QUANTITY) || HasHiddenValues(record))
        return Fail(code, OVR_HiddenQuantityNotAllowed);
    if (record.HasPresence(ZQP_SIDE) && !IsOneSide(record))
        return Fail(code, OVR_SideMissing);
    if (!record.IsPersistentTimeInForce())
        return Fail(code, OVR_OrderTypeNotPermittedOnInstrument);
    if (!IsExpiryTypeAllowed(record, properties, code))
        return false;
    code = OVR_Valid;
    return true;
}

namespace
{
// The message of each code by its value; codes without one are null.
constexpr const wchar_t* kTexts[] = {
    L"", // 0
    nullptr, // 1
    L"This instrument does not allow 'All Or None' orders.", // 2
    L"The system does not permit orders of this type.", // 3
    L"The price value is not within the valid range.", // 4
    L"The price value is not a multiple of the stepping.", // 5
    L"The specified quantity is not within the valid range.", // 6
    L"The quantity is not a multiple of the stepping.", // 7
    L"WARNING: The price is outside the preset sanity range.", // 8
    L"This price would produce an invalid spread.", // 9
    L"This order would trade with one of your own orders. Self-trading is not permitted.", // 10
    L"A Hidden Quantity Delta that improves the price is not allowed when self trading is disallowed.", // 11
    L"The price range for this price is outside the preset price threshold.", // 12
    L"This price must be either a Bid or an Offer.", // 13
    L"Invalid Price Format.", // 14
    L"This instrument only allows 'All Or None' prices.", // 15
    L"A required price field is missing.", // 16
    L"The system does not permit orders of this type on this instrument.", // 17
    L"The hidden quantity must be greater than zero.", // 18
    L"This instrument does not allow hidden quantity.", // 19
    L"The hidden quantity is not a multiple of the stepping.", // 20
    L"The system does not permit orders of this type on this instrument.", // 21
    L"The system does not permit orders of this type.", // 22
    L"The price specified control flags that are unrecognised by the server.", // 23
    // 24
    L"The specified hidden quantity is larger than permitted - it must not exceed a certain multiple of the "
    L"visible quantity.",
    L"The price expiry time is not allowed.", // 25
    L"The price expiration type not allowed.", // 26
    L"Stop orders are not allowed for this engine.", // 27
    L"The price status is invalid -- stop orders must have a status of Stop Order or Withheld.", // 28
    L"A Stop Order must have an activation price.", // 29
    L"The activation price is better than the limit price.", // 30
    L"The activation price is worse than the best price in the market.", // 31
    L"The activation price value is not within the valid range.", // 32
    L"Market orders are not allowed for this instrument.", // 33
    L"Market orders are not allowed for this engine.", // 34
    L"Trading Account Id is invalid.", // 35
    L"The order is missing a price.", // 36
    L"The order is missing a quantity.", // 37
    L"Hidden quantity delta is not allowed for this engine.", // 38
    L"Hidden quantity is not allowed for this type of order.", // 39
    L"The total quantity (including hidden quantity) is not within the valid range.", // 40
    L"Invalid quantity.", // 41
    L"Invalid price.", // 42
    L"Take profit orders are not allowed for this engine.", // 43
    L"The price status is invalid -- take profit orders must have a status of Take Profit Order or Withheld.", // 44
    L"A Take Profit Order must have an activation price.", // 45
    L"The activation price is better than the best price in the market.", // 46
};
}

const wchar_t* GetOrderValidationText(int32_t code) noexcept
{
    if (code < 0 || code >= static_cast<int32_t>(std::size(kTexts)) || !kTexts[code])
        return L"Unknown order validation failure";
    return kTexts[code];
}
