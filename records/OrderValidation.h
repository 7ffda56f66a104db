#pragma once
// The checks a price (order) passes before it goes to the server: its state,
// price, quantity, hidden part, order type and trigger prices against the
// rules of its instrument. The result codes are also the server's vocabulary
// for refused orders, and every code has a fixed message.

#include <cstdint>

class CZQRecord;
namespace InstrumentProperties
{
class CRecord;
}

enum EOrderValidationResult : int32_t
{
    OVR_Valid = 0,
    OVR_AllOrNoneNotAllowed = 2,
    OVR_OrderTypeNotPermitted = 3,
    OVR_PriceOutOfRange = 4,
    OVR_PriceNotOnStepping = 5,
    OVR_QuantityOutOfRange = 6,
    OVR_QuantityNotOnStepping = 7,
    OVR_PriceOutsideSanityRange = 8,
    OVR_InvalidSpread = 9,
    OVR_SelfTrade = 10,
    OVR_HiddenDeltaImprovesOwnPrice = 11,
    OVR_PriceRangeBeyondThreshold = 12,
    OVR_SideMissing = 13,
    OVR_InvalidPriceFormat = 14,
    OVR_AllOrNoneRequired = 15,
    OVR_RequiredFieldMissing = 16,
    OVR_OrderTypeNotPermittedOnInstrument = 17,
    OVR_HiddenQuantityNotPositive = 18,
    OVR_HiddenQuantityNotAllowed = 19,
    OVR_HiddenQuantityNotOnStepping = 20,
    OVR_TimeInForceNotPermitted = 21,
    OVR_InvalidPriceState = 22,
    OVR_UnrecognisedControlFlags = 23,
    OVR_HiddenQuantityTooLarge = 24,
    OVR_ExpiryTimeNotAllowed = 25,
    OVR_ExpiryTypeNotAllowed = 26,
    OVR_StopOrdersNotAllowed = 27,
    OVR_StopOrderStateInvalid = 28,
    OVR_StopOrderWithoutActivationPrice = 29,
    OVR_ActivationBetterThanLimit = 30,
    OVR_ActivationWorseThanMarket = 31,
    OVR_ActivationPriceOutOfRange = 32,
    OVR_MarketOrdersNotAllowedOnInstrument = 33,
    OVR_MarketOrdersNotAllowedOnEngine = 34,
    OVR_InvalidTradingAccount = 35,
    OVR_PriceMissing = 36,
    OVR_QuantityMissing = 37,
    OVR_HiddenDeltaNotAllowedOnEngine = 38,
    OVR_HiddenQuantityNotAllowedForOrderType = 39,
    OVR_TotalQuantityOutOfRange = 40,
    OVR_InvalidQuantity = 41,
    OVR_InvalidPrice = 42,
    OVR_TakeProfitNotAllowed = 43,
    OVR_TakeProfitStateInvalid = 44,
    OVR_TakeProfitWithoutActivationPrice = 45,
    OVR_ActivationBetterThanMarket = 46,
};

// True with OVR_Valid when the price passes; false with the first failing
// code. Prices the implied-price engine calculated go to ValidateImpliedPrice.
// Nothing throws: broken instrument rules (a step or increment that is not
// above zero) fail the check they belong to.
bool ValidatePrice(const CZQRecord& record, const InstrumentProperties::CRecord& properties,
                   EOrderValidationResult& code);
// The fixed rules of implied prices.
bool ValidateImpliedPrice(const CZQRecord& record, const InstrumentProperties::CRecord& properties,
                          EOrderValidationResult& code);
// Good-till-date and good-for-day orders need their property flag; a refusal
// sets OVR_ExpiryTypeNotAllowed. Other order types pass.
bool IsExpiryTypeAllowed(const CZQRecord& record, const InstrumentProperties::CRecord& properties,
                         EOrderValidationResult& code);
// ENABLE_AON.
bool AllowsAllOrNone(const InstrumentProperties::CRecord& properties) noexcept;
// The message of a code; "Unknown order validation failure" for a code that
// has none, and an empty text for 0.
const wchar_t* GetOrderValidationText(int32_t code) noexcept;
