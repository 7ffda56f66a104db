// Field captions of the prices, instrument group and aggregated prices
// objects through alias bundles, and the instrument and price tips over the
// small scenario server's static data.

#include "tests/grid/PriceWindowFixture.h"
#include "tests/settings/ScopedToolsOptions.h"

#include "grid/views/InterestFieldAliasMaps.h"
#include "grid/views/InterestFieldNames.h"
#include "packages/AliasBundle.h"
#include "records/AttribValsCollection.h"
#include "records/GoodForSessionFlag.h"
#include "records/ZQRecordOperations.h"

namespace
{
using namespace pricewindowtest;
using pricestest::CPriceSpec;
using pricestest::Price;

class PriceTipTest : public PriceWindowFixture
{
protected:
    PriceTipTest() : PriceWindowFixture(true, AddAttributeFormats) {}

    std::unique_ptr<CZQRecord> TipPrice()
    {
        auto record = Price(CPriceSpec{.side = kBidSide, .price = 250, .order = 31, .quantity = 12, .company = 6,
                                       .instrument = CInstLocator(10, 0, 0, 0, 0)});
        record->SetPriceOwnerId(8);
        record->SetActionUserId(8);
        record->SetBrokerCompanyId(1);
        SetAttributeValues(*record, RealDatabase());
        return record;
    }

    testsupport::CScopedToolsOptions m_options;
};
}

TEST(InterestFieldNames, CaptionsFollowTheTablesAndTheBundlesAliases)
{
    const CAliasBundle& names = GetInterestFieldNames();
    struct Case
    {
        uint32_t type;
        int32_t field;
        const wchar_t* caption;
    };
    const Case cases[] = {
        {105, 0, L"Blank"},
        {105, 1, L"Trader Company Code"},
        {105, 6, L"Price Value"},
        {105, 15, L"Price Status"},
        {105, 16, L"Dealing Control"},
        {105, 22, L"Price Status"},
        {105, 28, L"Order"},
        {105, 35, L"Settlement Price"},
        {105, 38, L"Execution"},
        {105, 39, L"Cumulative Quantity"},
        {105, 40, L"All Attributes"},
        {105, 90, L"<Unknown Alias>"},
        {106, 2, L"Instrument Full Name"},
        {106, 8, L"Last Traded Quantity"},
        {106, 25, L"First Tenor Name"},
        {106, 29, L"<Unknown Interest Field>"},
        {106, 34, L"Current Session Name"},
        {106, 37, L"Settlement Price"},
        {106, 39, L"<Unknown Interest Field>"},
        {110, 3, L"Aggregated Quantity"},
        {110, 6, L"Deal Volume"},
        {110, 11, L"<Unknown Interest Field>"},
        {107, 1, L"<Unknown Interest Field>"},
        {107, 0, L"<Unknown Interest Field>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CInterestFieldNames::GetFieldName(c.type, c.field, names), c.caption) << c.type << "/" << c.field;

    // The short texts, and a user's alias renaming a caption everywhere.
    EXPECT_EQ(CInterestFieldNames::GetFieldName(105, 6, CInterestFieldNames::GetDefaultTexts()), L"Price");
    CAliasBundle renamed = names;
    renamed.SetAlias(13, L"Px");
    renamed.SetAlias(65, L"");
    EXPECT_EQ(CInterestFieldNames::GetFieldName(105, 6, renamed), L"Px");
    EXPECT_EQ(CInterestFieldNames::GetFieldName(110, 2, renamed), L"Px");
    EXPECT_EQ(CInterestFieldNames::GetFieldName(110, 3, renamed), L"<Unknown Interest Field>");

    int32_t alias = -1;
    EXPECT_FALSE(MapAggregatedFieldToAlias(6, alias));
}

TEST_F(PriceTipTest, TheTipsOfAnInstrumentAndAPrice)
{
    const CInstLocator a10(10, 0, 0, 0, 0);
    std::wstring text;
    FormatInstrumentTip(Session(), a10, 3, text);
    EXPECT_EQ(text, L"A10\nRef: \nLots: 0\nDesk: ") << "side 3 lists every side's tip attributes";
    FormatInstrumentTip(Session(), a10, 1, text);
    EXPECT_EQ(text, L"A10 (Bid)\nRef: \nLots: 0");

    // Changed 65 seconds before the server's time now.
    auto record = TipPrice();
    record->SetDateTime(CSystemTime(Session().GetSessionTradingDB().GetServerTime()) -
                        CSystemTimeSpan(0, 0, 1, 5, 0));
    FormatPriceTip(Session(), *record, text);
    EXPECT_EQ(text, L"A10 (Bid)\nPrice: 250.00 \nQuantity: 12 \nPrice Status: Firm\nPrice Owner: user8\n"
                    L"Last Update: 1 min, 5 seconds\nVenue: V1\nRef: abc\nLots: 5");

    record->SetSettlementPrice(CZQRecord::CPrice(240));
    record->SetControlFlag(ZQQ_ALLORNONE, true);
    record->SetHiddenQuantity(CZQRecord::CQuantity(4), CZQRecord::CQuantity(4), CZQRecord::CPrice(1));
    record->SetActionUserId(7);
    record->SetFreeText(L"note");
    static_cast<CGoodForSessionFlag*>(record->GetMember(ZQRecordMemberTypes::GoodForSessionFlag))->SetValue(true);
    FormatPriceTip(Session(), *record, text);
    EXPECT_EQ(text, L"A10 (Bid)\nPrice: 250.00 \nSettlement Price: 240.00\nQuantity: 12  (All or None)\n"
                    L"Price Status: Firm\nHidden Quantity: 4  (worsens by 1.00)\nPrice Owner: user8\n"
                    L"Price Modifier: user7\nCurrent Session Only: Open\nExecution: note\n"
                    L"Last Update: 1 min, 5 seconds\nVenue: V1\nRef: abc\nLots: 5");

    // A record without the current-session-only member (its dynamic members
    // were taken by another) has no such line.
    CZQRecord taken(std::move(*record));
    ASSERT_EQ(record->FindMember(ZQRecordMemberTypes::GoodForSessionFlag), nullptr);
    ASSERT_NO_THROW(FormatPriceTip(Session(), *record, text));
    EXPECT_EQ(text.find(L"Current Session Only"), std::wstring::npos);
}
