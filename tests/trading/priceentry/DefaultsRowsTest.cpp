// The rows of the defaults dialog without a window: the source boxes'
// texts and colours, the combined price-state items, reading and filling
// a level's values, and which rows an instrument shows.

#include "trading/priceentry/DefaultsRows.h"

#include "records/ZQRecord.h"

#include <gtest/gtest.h>

namespace
{
using namespace InstrumentProperties::Flags;

CDefaultsRowsContext Context()
{
    CDefaultsRowsContext context;
    context.hasSession = true;
    context.locatorSelected = true;
    context.flags = ALLOW_GOOD_TILL_DATE | ALLOW_GOOD_FOR_DAY | ENABLE_HIDDENQTY | ENABLE_AON;
    context.extendedFlags = ZQS_FIRM | ZQS_WITHHELD | ZQS_STOP_ORDER;
    context.alias = [](int32_t field) {
        switch (field)
        {
        case 35: return std::wstring(L"Good Till Cancelled");
        case 36: return std::wstring(L"Fill Or Kill");
        case 37: return std::wstring(L"Fill And Kill");
        case 38: return std::wstring(L"Good For Day");
        case 39: return std::wstring(L"Good Till Date");
        case 66: return std::wstring(L"Market Order");
        default: return std::wstring(L"?");
        }
    };
    context.engineKind = 6;
    context.quantityDecimals = 2;
    context.priceDecimals = 3;
    context.defaultQuantity = 5;
    context.defaultExpirySeconds = 600;
    context.manualDealRight = true;
    context.hasManualBlock = true;
    return context;
}

std::vector<uint32_t> Data(const std::vector<CDefaultsRows::CItem>& items)
{
    std::vector<uint32_t> data;
    for (const auto& item : items)
        data.push_back(item.data);
    return data;
}
}

TEST(DefaultsRows, TheQuantitySourceIsInheritedOwnThenInheritedAgain)
{
    const CDefaultsRows rows(Context());
    CDefaultValues inherited;
    inherited.quantity = CZQRecord::CQuantity(25);
    CDefaultsEditors editors;
    auto source = rows.Source(DefaultsRowQuantity, editors, inherited);
    EXPECT_EQ(source.text, L"25");
    EXPECT_EQ(source.colour, CDefaultsRows::kInheritedColour);
    editors.quantity = 30;
    source = rows.Source(DefaultsRowQuantity, editors, inherited);
    EXPECT_EQ(source.text, L"30");
    EXPECT_EQ(source.colour, CDefaultsRows::kOwnColour);
    editors.quantity.reset();
    EXPECT_EQ(rows.Source(DefaultsRowQuantity, editors, inherited).colour, CDefaultsRows::kInheritedColour);
    // Nothing above: the instrument's default, in black; 0 without a session.
    source = rows.Source(DefaultsRowQuantity, editors, {});
    EXPECT_EQ(source.text, L"5");
    EXPECT_EQ(source.colour, CDefaultsRows::kDefaultColour);
    CDefaultsRowsContext none = Context();
    none.hasSession = false;
    EXPECT_EQ(CDefaultsRows(none).Source(DefaultsRowQuantity, editors, {}).text, L"0");
    EXPECT_EQ(CDefaultsRows(none).Source(DefaultsRowPriceState, editors, {}).text, L"");
}

TEST(DefaultsRows, CombinedItemsCarryTheirTimeInForce)
{
    CDefaultsRowsContext context = Context();
    context.flags |= ALLOW_MARKET_ORDER;
    const CDefaultsRows rows(context);
    // The market entry here is 0x80000001; no Indicative without its bit.
    EXPECT_EQ(Data(rows.PriceStateItems()),
              (std::vector<uint32_t>{0x40000000, 1, 0x10000001, 0x80000001, 0x20000001, 8, 16}));
    EXPECT_EQ(rows.PriceStateItems()[4].text, L"Firm - Fill Or Kill");

    CDefaultValues own;
    own.priceState = ZQS_FIRM;
    own.timeInForce = 1;
    CDefaultsEditors editors = rows.Fill(own);
    EXPECT_EQ(editors.priceState, 0x20000001u);
    EXPECT_EQ(rows.Source(DefaultsRowExpiryType, editors, {}).text, L"Good Till Cancelled");
    EXPECT_EQ(rows.Read(editors).priceState, ZQS_FIRM);
    EXPECT_EQ(rows.Read(editors).timeInForce, 1);

    // The market entry read back: firm, time in force 5.
    editors.priceState = 0x80000001;
    EXPECT_EQ(rows.Read(editors).timeInForce, 5);
    // A stored Indicative is not offered: "Default".
    own.priceState = ZQS_INDICATIVE;
    own.timeInForce.reset();
    EXPECT_EQ(rows.Fill(own).priceState, CDefaultsEditors::kDefaultItem);
    // An inherited combined state reads as its combined text.
    CDefaultValues inherited;
    inherited.priceState = ZQS_FIRM;
    inherited.timeInForce = 2;
    EXPECT_EQ(rows.Source(DefaultsRowPriceState, CDefaultsEditors(), inherited).text, L"Firm - Fill And Kill");
}

TEST(DefaultsRows, ValuesRoundTripAtTheInstrumentsPrecision)
{
    const CDefaultsRows rows(Context());
    CDefaultsEditors editors;
    editors.quantity = 12.345;
    editors.hiddenDelta = 0.0125;
    editors.allOrNone = CDefaultsEditors::AllOrNoneDisabled;
    editors.expiryType = 4;
    editors.expiryChecked = true;
    editors.expirySeconds = 3661;
    const CDefaultValues values = rows.Read(editors);
    EXPECT_EQ(values.quantity, CZQRecord::CQuantity(1235, 100));
    EXPECT_EQ(values.hiddenPriceDelta, CZQRecord::CPrice(13, 1000));
    EXPECT_EQ(values.allOrNone, 0);
    EXPECT_EQ(values.timeInForce, 4);
    EXPECT_EQ(values.expiry, 3661u);
    EXPECT_FALSE(values.hiddenQuantity.has_value());
    EXPECT_EQ(rows.Source(DefaultsRowExpiry, editors, {}).text, L"01:01:01");
    EXPECT_EQ(rows.ExpiryEnabling(editors), std::make_pair(true, true));
    editors.expiryChecked = false;
    EXPECT_EQ(rows.ExpiryEnabling(editors), std::make_pair(true, false));
    // Absent expiry: unticked, with the general setting's duration.
    const CDefaultsEditors filled = rows.Fill(values);
    EXPECT_TRUE(filled.expiryChecked);
    EXPECT_EQ(rows.Fill({}).expirySeconds, 600u);
    EXPECT_EQ(FormatDefaultsDuration(90061), L"25:01:01");
}

TEST(DefaultsRows, RowsFollowTheInstrumentAndTheUser)
{
    CDefaultsRowsContext context = Context();
    EXPECT_EQ(CDefaultsRows(context).VisibleRows(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 10}));
    context.manualDealRight = false;
    context.flags = FORCE_ALL_OR_NONE | ENABLE_AON | ALLOW_GOOD_FOR_DAY;
    EXPECT_EQ(CDefaultsRows(context).VisibleRows(), (std::vector<int>{1, 3, 4}));
}
