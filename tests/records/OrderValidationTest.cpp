#include "records/OrderValidation.h"

#include "records/InstrumentPropertiesRecord.h"
#include "records/ZQRecord.h"

#include "PriceRecordTypes.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using CPrice = CZQRecord::CPrice;
using CQuantity = CZQRecord::CQuantity;
using InstrumentProperties::CRecord;
namespace Flags = InstrumentProperties::Flags;

using CChange = std::function<void(CZQRecord&, CRecord&)>;

struct CCase
{
    const char* what;
    CChange change;
    EOrderValidationResult code;
};

class OrderValidation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        recordstest::EnsurePriceRecordTypes();
        recordstest::EnsureInstrumentPropertyTypes();
    }

    // A firm ask of 10 at 101.50 on an instrument that allows nearly
    // everything, prices from 0 to 1000 in steps of 0.01.
    static void Run(const CCase& c)
    {
        CRecord properties;
        properties.PropertyFlags = Flags::ENABLE_AON | Flags::ENABLE_HIDDENQTY | Flags::ALLOW_GOOD_FOR_DAY |
                                   Flags::ALLOW_GOOD_TILL_DATE | Flags::ALLOW_MARKET_ORDER |
                                   Flags::HAS_SETTLEMENT_PRICE;
        properties.AllowedPriceStates = ZQS_FIRM | ZQS_INDICATIVE | ZQS_STOP_ORDER | ZQS_TAKE_PROFIT_ORDER;
        properties.FirstPriceBounds[0] = CPrice(0);
        properties.FirstPriceBounds[1] = CPrice(1000);
        CZQRecord record(CInstLocator(5, 0, 0, 0, 0), kAskSide);
        record.SetBidAskPrice(kAskSide, CPrice(203, 2));
        record.SetQuantity(CQuantity(10));
        record.SetState(ZQS_FIRM);
        c.change(record, properties);

        EOrderValidationResult code = OVR_InvalidPrice;
        EXPECT_EQ(ValidatePrice(record, properties, code), c.code == OVR_Valid) << c.what;
        EXPECT_EQ(code, c.code) << c.what;
    }
};

void State(CZQRecord& r, uint32_t state)
{
    r.SetState(state);
}

TEST_F(OrderValidation, ValidatePriceCodes)
{
    const CCase cases[] = {
        {"a plain firm ask", [](CZQRecord&, CRecord&) {}, OVR_Valid},
        {"a bid", [](CZQRecord& r, CRecord&) { r.SetBidAskPrice(kBidSide, CPrice(5)); }, OVR_Valid},
        {"firm and delete pending", [](CZQRecord& r, CRecord&) { State(r, ZQS_FIRM | ZQS_DELETE_PENDING); },
         OVR_InvalidPriceState},
        {"no state", [](CZQRecord& r, CRecord&) { State(r, 0); }, OVR_InvalidPriceState},
        {"a state the instrument does not allow", [](CZQRecord& r, CRecord&) { State(r, ZQS_REFERENCE); },
         OVR_OrderTypeNotPermitted},
        {"withheld is always allowed",
         [](CZQRecord& r, CRecord& p) {
             p.AllowedPriceStates = ZQS_FIRM;
             State(r, ZQS_WITHHELD);
         },
         OVR_Valid},
        {"no quantity", [](CZQRecord& r, CRecord&) { r.ClearPresence(ZQP_QUANTITY); }, OVR_QuantityMissing},
        {"no price", [](CZQRecord& r, CRecord&) { r.ClearPresence(ZQP_PRICE); }, OVR_PriceMissing},
        {"a settlement price instead",
         [](CZQRecord& r, CRecord&) {
             r.ClearPresence(ZQP_PRICE);
             r.SetSettlementPrice(CPrice(3, 2));
         },
         OVR_Valid},
        {"a settlement price the instrument does not have",
         [](CZQRecord& r, CRecord& p) {
             r.ClearPresence(ZQP_PRICE);
             r.SetSettlementPrice(CPrice(3, 2));
             p.PropertyFlags &= ~Flags::HAS_SETTLEMENT_PRICE;
         },
         OVR_PriceMissing},
        {"a market order needs no price",
         [](CZQRecord& r, CRecord&) {
             r.ClearPresence(ZQP_PRICE);
             r.SetTimeInForce(TIF_MarketOrder);
         },
         OVR_Valid},
        {"a price above the range", [](CZQRecord& r, CRecord&) { r.SetBidAskPrice(kAskSide, CPrice(1001)); },
         OVR_PriceOutOfRange},
        {"a bid below the range", [](CZQRecord& r, CRecord&) { r.SetBidAskPrice(kBidSide, CPrice(-1)); },
         OVR_PriceOutOfRange},
        // Neighbours near 1000 that differ by 1 / (b * d), about 2^-62: no
        // floating-point type of 64 mantissa bits tells them apart.
        {"a price a hair above the maximum",
         [](CZQRecord& r, CRecord& p) {
             p.FirstPriceBounds[1] = CPrice(2147739281813, 2147483629);
             r.SetBidAskPrice(kAskSide, CPrice(2147739239808, 2147483587));
         },
         OVR_PriceOutOfRange},
        {"a price marked not valid is not checked",
         [](CZQRecord& r, CRecord&) {
             r.SetBidAskPrice(kAskSide, CPrice(50001, 10));
             r.SetPriceValid(false);
         },
         OVR_Valid},
        {"a price off the stepping", [](CZQRecord& r, CRecord&) { r.SetBidAskPrice(kAskSide, CPrice(20301, 200)); },
         OVR_PriceNotOnStepping},
        {"a zero tick step", [](CZQRecord&, CRecord& p) { p.PriceStepping.SetDefaultStep(CPrice(0)); },
         OVR_PriceNotOnStepping},
        {"a settlement price with too many decimals",
         [](CZQRecord& r, CRecord&) { r.SetSettlementPrice(CPrice(1555, 1000)); }, OVR_PriceNotOnStepping},
        {"all or none forced",
         [](CZQRecord&, CRecord& p) { p.PropertyFlags |= Flags::FORCE_ALL_OR_NONE; }, OVR_AllOrNoneRequired},
        {"all or none enabled",
         [](CZQRecord& r, CRecord&) { r.SetControlFlag(ZQQ_ALLORNONE, true); }, OVR_Valid},
        {"all or none not enabled",
         [](CZQRecord& r, CRecord& p) {
             r.SetControlFlag(ZQQ_ALLORNONE, true);
             p.PropertyFlags &= ~Flags::ENABLE_AON;
         },
         OVR_AllOrNoneNotAllowed},
        {"forced but not enabled",
         [](CZQRecord&, CRecord& p) {
             p.PropertyFlags &= ~Flags::ENABLE_AON;
             p.PropertyFlags |= Flags::FORCE_ALL_OR_NONE;
         },
         OVR_AllOrNoneNotAllowed},
        {"quantity checks skipped",
         [](CZQRecord& r, CRecord& p) {
             p.PropertyFlags &= ~Flags::ENABLE_AON;
             r.SetControlFlag(ZQQ_ALLORNONE, true);
             r.SetQuantity(CQuantity(0));
             r.SetQuantityValid(false);
         },
         OVR_Valid},
        {"too large a quantity", [](CZQRecord& r, CRecord&) { r.SetQuantity(CQuantity(32001)); },
         OVR_QuantityOutOfRange},
        {"a quantity off its increment", [](CZQRecord& r, CRecord&) { r.SetQuantity(CQuantity(5, 2)); },
         OVR_QuantityNotOnStepping},
        {"a zero quantity increment", [](CZQRecord&, CRecord& p) { p.QuantityIncrement = CQuantity(0); },
         OVR_QuantityNotOnStepping},
        {"a hidden quantity",
         [](CZQRecord& r, CRecord&) { r.SetHiddenQuantity(CQuantity(20), CQuantity(5), CPrice(0)); }, OVR_Valid},
        {"hidden quantity not enabled",
         [](CZQRecord& r, CRecord& p) {
             r.SetHiddenQuantity(CQuantity(20), CQuantity(5), CPrice(0));
             p.PropertyFlags &= ~Flags::ENABLE_HIDDENQTY;
         },
         OVR_HiddenQuantityNotAllowed},
        {"a zero hidden quantity", [](CZQRecord& r, CRecord&) { r.SetPresence(ZQP_HIDDEN_QUANTITY); },
         OVR_HiddenQuantityNotPositive},
        {"a hidden quantity off the increment",
         [](CZQRecord& r, CRecord&) { r.SetHiddenQuantity(CQuantity(20), CQuantity(5, 2), CPrice(0)); },
         OVR_HiddenQuantityNotOnStepping},
        {"a hidden fill-or-kill order",
         [](CZQRecord& r, CRecord&) {
             r.SetHiddenQuantity(CQuantity(20), CQuantity(5), CPrice(0));
             r.SetTimeInForce(TIF_FillOrKill);
         },
         OVR_HiddenQuantityNotAllowedForOrderType},
        {"neither bid nor ask", // its price would show reversed, out of range
         [](CZQRecord& r, CRecord&) {
             r.SetSide(3);
             r.SetPriceValid(false);
         },
         OVR_SideMissing},
        {"an unknown order type", [](CZQRecord& r, CRecord&) { r.SetTimeInForce(static_cast<ETimeInForce>(6)); },
         OVR_TimeInForceNotPermitted},
        {"good till date not allowed",
         [](CZQRecord& r, CRecord& p) {
             r.SetTimeInForce(TIF_GoodTillDate);
             p.PropertyFlags &= ~Flags::ALLOW_GOOD_TILL_DATE;
         },
         OVR_ExpiryTypeNotAllowed},
        {"good for day not allowed",
         [](CZQRecord& r, CRecord& p) {
             r.SetTimeInForce(TIF_GoodForDay);
             p.PropertyFlags &= ~Flags::ALLOW_GOOD_FOR_DAY;
         },
         OVR_ExpiryTypeNotAllowed},
        {"a stop order without trigger", [](CZQRecord& r, CRecord&) { State(r, ZQS_STOP_ORDER); },
         OVR_StopOrderWithoutActivationPrice},
        {"a take-profit order without trigger", [](CZQRecord& r, CRecord&) { State(r, ZQS_TAKE_PROFIT_ORDER); },
         OVR_TakeProfitWithoutActivationPrice},
        {"a trigger above the range",
         [](CZQRecord& r, CRecord&) {
             r.SetStopActivationPrice(kAskSide, CPrice(2000));
             State(r, ZQS_STOP_ORDER);
         },
         OVR_ActivationPriceOutOfRange},
        {"a bid stop order on prices from 0",
         [](CZQRecord& r, CRecord&) {
             r.SetBidAskPrice(kBidSide, CPrice(99));
             r.SetStopActivationPrice(kBidSide, CPrice(100));
             State(r, ZQS_STOP_ORDER);
         },
         OVR_Valid},
        {"a bid stop trigger below the range",
         [](CZQRecord& r, CRecord&) {
             r.SetBidAskPrice(kBidSide, CPrice(99));
             r.SetStopActivationPrice(kBidSide, CPrice(-5));
             State(r, ZQS_STOP_ORDER);
         },
         OVR_ActivationPriceOutOfRange},
        {"a bid take-profit order on prices from 0",
         [](CZQRecord& r, CRecord&) {
             r.SetBidAskPrice(kBidSide, CPrice(99));
             r.SetTakeProfitActivationPrice(CPrice(-98));
             State(r, ZQS_TAKE_PROFIT_ORDER);
         },
         OVR_Valid},
        {"a firm price with a stop trigger",
         [](CZQRecord& r, CRecord&) { r.SetStopActivationPrice(kAskSide, CPrice(100)); }, OVR_StopOrderStateInvalid},
        {"a firm price with a take-profit trigger",
         [](CZQRecord& r, CRecord&) { r.SetTakeProfitActivationPrice(CPrice(100)); }, OVR_TakeProfitStateInvalid},
        {"market orders not allowed",
         [](CZQRecord& r, CRecord& p) {
             r.SetTimeInForce(TIF_MarketOrder);
             p.PropertyFlags &= ~Flags::ALLOW_MARKET_ORDER;
         },
         OVR_MarketOrdersNotAllowedOnInstrument},
    };
    for (const CCase& c : cases)
        Run(c);
}

TEST_F(OrderValidation, ImpliedPricesFollowFixedRules)
{
    const auto implied = [](CZQRecord& r, uint32_t state) { r.SetState(ZQS_IMPLIED | state); };
    const CCase cases[] = {
        {"an implied firm price", [&](CZQRecord& r, CRecord&) { implied(r, ZQS_FIRM); }, OVR_Valid},
        {"beyond the instrument's range",
         [&](CZQRecord& r, CRecord&) {
             implied(r, ZQS_INDICATIVE);
             r.SetBidAskPrice(kAskSide, CPrice(5000));
             r.SetQuantity(CQuantity(999999));
         },
         OVR_Valid},
        {"two markers", [&](CZQRecord& r, CRecord&) { implied(r, ZQS_FIRM | ZQS_DELETE_PENDING); },
         OVR_InvalidPriceState},
        {"a reference price", [&](CZQRecord& r, CRecord&) { implied(r, ZQS_REFERENCE); },
         OVR_OrderTypeNotPermitted},
        {"beyond the fixed bounds",
         [&](CZQRecord& r, CRecord&) {
             implied(r, ZQS_FIRM);
             r.SetBidAskPrice(kBidSide, CPrice(1000000001));
         },
         OVR_PriceOutOfRange},
        {"more decimals than the instrument shows",
         [&](CZQRecord& r, CRecord&) {
             implied(r, ZQS_FIRM);
             r.SetBidAskPrice(kAskSide, CPrice(1005, 1000));
         },
         OVR_PriceNotOnStepping},
        {"no quantity",
         [&](CZQRecord& r, CRecord&) {
             implied(r, ZQS_FIRM);
             r.SetQuantity(CQuantity(0));
         },
         OVR_QuantityOutOfRange},
        {"a quantity off the increment",
         [&](CZQRecord& r, CRecord&) {
             implied(r, ZQS_FIRM);
             r.SetQuantity(CQuantity(5, 2));
         },
         OVR_QuantityNotOnStepping},
        {"a hidden part",
         [&](CZQRecord& r, CRecord&) {
             implied(r, ZQS_FIRM);
             r.SetHiddenQuantity(CQuantity(20), CQuantity(5), CPrice(0));
         },
         OVR_HiddenQuantityNotAllowed},
        {"neither bid nor ask",
         [&](CZQRecord& r, CRecord&) {
             implied(r, ZQS_FIRM);
             r.SetSide(0);
         },
         OVR_SideMissing},
        {"fill or kill",
         [&](CZQRecord& r, CRecord&) {
             implied(r, ZQS_FIRM);
             r.SetTimeInForce(TIF_FillOrKill);
         },
         OVR_OrderTypeNotPermittedOnInstrument},
        {"good till date not allowed",
         [&](CZQRecord& r, CRecord& p) {
             implied(r, ZQS_FIRM);
             r.SetTimeInForce(TIF_GoodTillDate);
             p.PropertyFlags &= ~Flags::ALLOW_GOOD_TILL_DATE;
         },
         OVR_ExpiryTypeNotAllowed},
    };
    for (const CCase& c : cases)
        Run(c);
}

TEST_F(OrderValidation, AllOrNoneAndExpiryHelpers)
{
    CRecord properties;
    EXPECT_FALSE(AllowsAllOrNone(properties));
    properties.PropertyFlags = Flags::ENABLE_AON;
    EXPECT_TRUE(AllowsAllOrNone(properties));

    CZQRecord record;
    EOrderValidationResult code = OVR_Valid;
    for (ETimeInForce type : {TIF_GoodTillCancelled, TIF_FillOrKill, TIF_FillAndKill, TIF_MarketOrder})
    {
        record.SetTimeInForce(type);
        EXPECT_TRUE(IsExpiryTypeAllowed(record, properties, code));
    }
    record.SetTimeInForce(TIF_GoodTillDate);
    EXPECT_FALSE(IsExpiryTypeAllowed(record, properties, code));
    EXPECT_EQ(code, OVR_ExpiryTypeNotAllowed);
}

TEST(OrderValidationText, EveryCodeHasItsMessage)
{
    const std::wstring typeNotPermitted = L"The system does not permit orders of this type.";
    const std::wstring onInstrument = L"The system does not permit orders of this type on this instrument.";
    const std::wstring texts[] = {
        L"",
        L"Unknown order validation failure",
        L"This instrument does not allow 'All Or None' orders.",
        typeNotPermitted,
        L"The price value is not within the valid range.",
        L"The price value is not a multiple of the stepping.",
        L"The specified quantity is not within the valid range.",
        L"The quantity is not a multiple of the stepping.",
        L"WARNING: The price is outside the preset sanity range.",
        L"This price would produce an invalid spread.",
        L"This order would trade with one of your own orders. Self-trading is not permitted.",
        L"A Hidden Quantity Delta that improves the price is not allowed when self trading is disallowed.",
        L"The price range for this price is outside the preset price threshold.",
        L"This price must be either a Bid or an Offer.",
        L"Invalid Price Format.",
        L"This instrument only allows 'All Or None' prices.",
        L"A required price field is missing.",
        onInstrument,
        L"The hidden quantity must be greater than zero.",
        L"This instrument does not allow hidden quantity.",
        L"The hidden quantity is not a multiple of the stepping.",
        onInstrument,
        typeNotPermitted,
        L"The price specified control flags that are unrecognised by the server.",
        L"The specified hidden quantity is larger than permitted - it must not exceed a certain multiple of the "
        L"visible quantity.",
        L"The price expiry time is not allowed.",
        L"The price expiration type not allowed.",
        L"Stop orders are not allowed for this engine.",
        L"The price status is invalid -- stop orders must have a status of Stop Order or Withheld.",
        L"A Stop Order must have an activation price.",
        L"The activation price is better than the limit price.",
        L"The activation price is worse than the best price in the market.",
        L"The activation price value is not within the valid range.",
        L"Market orders are not allowed for this instrument.",
        L"Market orders are not allowed for this engine.",
        L"Trading Account Id is invalid.",
        L"The order is missing a price.",
        L"The order is missing a quantity.",
        L"Hidden quantity delta is not allowed for this engine.",
        L"Hidden quantity is not allowed for this type of order.",
        L"The total quantity (including hidden quantity) is not within the valid range.",
        L"Invalid quantity.",
        L"Invalid price.",
        L"Take profit orders are not allowed for this engine.",
        L"The price status is invalid -- take profit orders must have a status of Take Profit Order or Withheld.",
        L"A Take Profit Order must have an activation price.",
        L"The activation price is better than the best price in the market.",
        L"Unknown order validation failure",
    };
    for (int32_t code = 0; code < static_cast<int32_t>(std::size(texts)); ++code)
        EXPECT_EQ(GetOrderValidationText(code), texts[code]) << code;
    EXPECT_STREQ(GetOrderValidationText(-1), L"Unknown order validation failure");
}
}
