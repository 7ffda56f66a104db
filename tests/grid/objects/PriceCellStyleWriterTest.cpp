// Price cells: the values of the writer kinds over the small scenario
// server's static data, the colour attribute and struck-out font, the deal
// buttons, and price flash steps of objects with and without price
// identity.

#include "tests/grid/PriceWindowFixture.h"
#include "tests/grid/interests/InterestTesting.h"
#include "tests/settings/ScopedToolsOptions.h"

#include "foundation/LocaleNumberBase.h"
#include "grid/interests/InterestContext.h"
#include "grid/objects/PriceCellStyleWriter.h"
#include "grid/views/GXPriceColourAttribute.h"
#include "platform/gridmodel/GXStyle.h"
#include "pricefmt/GridCellText.h"
#include "records/AttribValsCollection.h"

namespace
{
using namespace pricewindowtest;
using gridmodel::CGXStyle;
using gridmodel::GXValueType;
using pricestest::CPriceSpec;
using pricestest::Price;

const CGXPriceColourAttribute* PriceColoursIn(const CGXStyle& style)
{
    return dynamic_cast<const CGXPriceColourAttribute*>(
        style.GetUserAttribute(CGXPriceColourAttribute::kUserAttributeId));
}

std::unique_ptr<CZQRecord> CellPrice(int32_t order = 31)
{
    auto record = Price(CPriceSpec{.side = kBidSide, .price = 250, .order = order, .quantity = 12, .company = 6,
                                   .instrument = CInstLocator(10, 0, 0, 0, 0)});
    record->SetPermittedActions(CZQRecord::kPermitTrade);
    record->SetPriceOwnerId(8);
    return record;
}

class PriceCellValueTest : public PriceWindowFixture
{
protected:
    PriceCellValueTest() : PriceWindowFixture(true) {}

    testsupport::CScopedToolsOptions m_options;
};

// A trading object of one item whose colours are the test's.
class ColouredInterest : public interesttest::FakeInterest
{
public:
    ColouredInterest(CInterestContext* context, gridmodel::CGXGridCore* grid, const CPriceColourSettings& colours,
                     bool identity)
        : FakeInterest(context, grid, 1, 1, 3, 2), m_colours(colours), m_identity(identity)
    {
    }
    const CPriceColourSettings& GetPriceColourSettings() const override { return m_colours; }
    bool HasPriceIdentity() const override { return m_identity; }

private:
    const CPriceColourSettings& m_colours;
    bool m_identity;
};
}

TEST_F(PriceCellValueTest, EachKindWritesItsValue)
{
    const std::wstring point(1, GetUserNumberLocale().GetDecimalSeparator());
    struct Case
    {
        const char* what;
        uint32_t kind;
        bool allOrNone;
        bool hidden;
        bool dealt;
        bool answer;
        std::wstring value;
    };
    const Case cases[] = {
        {"price", 0, false, false, false, true, L"250"},
        {"quantity", 1, false, false, false, true, L"12"},
        {"all-or-none mark", 2, true, false, false, true, L"*"},
        {"no all-or-none mark", 2, false, false, false, true, L""},
        {"quantity and all-or-none", 3, true, true, false, true, L"12" + point + L"0*"},
        {"broker company code", 4, false, false, false, true, L"ONE"},
        {"company code", 5, false, false, false, true, L"OWN"},
        {"no hidden quantity", 8, false, false, false, false, L""},
        {"no activation price", 13, false, false, false, false, L""},
        {"no settlement price", 14, false, false, false, false, L""},
        {"quantity and hidden mark", 15, true, true, false, true, L"12" + point + L"0+"},
        {"both marks", 16, true, true, false, true, L"12" + point + L"0*+"},
        {"both marks once dealt", 16, true, true, true, true, L"12" + point + L"0*"},
        {"neither mark", 16, false, false, false, true, L"12" + point + L"0"},
        {"optional text", 17, false, false, false, false, L""},
    };
    for (const Case& c : cases)
    {
        auto record = CellPrice();
        record->SetBrokerCompanyId(1);
        record->SetControlFlag(ZQQ_ALLORNONE, c.allOrNone);
        if (c.hidden)
            record->SetHiddenQuantity(CZQRecord::CQuantity(4), CZQRecord::CQuantity(4), CZQRecord::CPrice(0));
        if (c.dealt)
            record->SetState(record->GetState() | ZQS_ORDER_DEALT);
        CGXStyle style;
        EXPECT_EQ(WritePriceValue(Session(), *record, style, c.kind), c.answer) << c.what;
        EXPECT_EQ(style.GetValue(), c.value) << c.what;
    }

    auto record = CellPrice();
    CGXStyle price;
    WritePriceValue(Session(), *record, price, PriceValueKind);
    EXPECT_EQ(price.GetValueType(), GXValueType::numeric);
    EXPECT_EQ(price.GetFormat(), kGridFormatNumber);
    EXPECT_EQ(price.GetPlaces(), 3u) << "the price display format's three to four decimals";
    CGXStyle quantity;
    WritePriceValue(Session(), *record, quantity, QuantityValueKind);
    EXPECT_EQ(quantity.GetFormat(), kGridFormatFixed);
    EXPECT_EQ(quantity.GetPlaces(), 1u);

    CGXStyle untouched;
    EXPECT_FALSE(WritePriceValue(Session(), *record, untouched, 19));
    EXPECT_FALSE(untouched.GetIncludeValue());
}

TEST_F(PriceCellValueTest, ColoursFontAndPictures)
{
    m_colours.GetActiveInfo().Ensure(CPriceColourSettings::GetRecordColourKey(*CellPrice()));
    m_colours.GetActiveInfo().SetBaseColours(CPriceColourSettings::GetRecordColourKey(*CellPrice()),
                                             CColourProperties(0x000011, 0x0000AA));
    const CPriceColourContext times = GetServerAndLocalTime(Session());
    uint32_t flash1 = 7;
    uint32_t flash2 = 7;

    CGXStyle live;
    MakePriceColouredStyle(live, m_colours, times, *CellPrice(), Session(), CPriceCellStyleWriter::kHashedOut, flash1,
                           flash2);
    const CGXPriceColourAttribute* colours = PriceColoursIn(live);
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(std::make_pair(colours->GetTextColour(), colours->GetBackgroundColour()),
              std::make_pair(COLORREF(0x000011), COLORREF(0x0000AA)));
    EXPECT_TRUE(colours->UsesTextColour() && colours->UsesBackgroundColour() && colours->IsHashedOut());
    EXPECT_TRUE(live.GetFont().GetStrikeOut()) << "the session is not connected";

    // A cell without a live price: black on white, never a flash.
    CGXStyle empty;
    MakePriceColouredStyle(empty, m_colours, times, *CellPrice(0), Session(), 0, flash1, flash2);
    colours = PriceColoursIn(empty);
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(std::make_pair(colours->GetTextColour(), colours->GetBackgroundColour()),
              std::make_pair(COLORREF(0), COLORREF(0xFFFFFF)));
    EXPECT_FALSE(colours->IsHashedOut());
    EXPECT_EQ(std::make_pair(flash1, flash2), std::make_pair(0u, 0u));

    CGXStyle grey;
    MakeGreyPriceStyle(grey);
    ASSERT_NE(PriceColoursIn(grey), nullptr);
    EXPECT_EQ(PriceColoursIn(grey)->GetBackgroundColour(), 0xC0C0C0u);
    CGXStyle blank;
    MakePriceColourStyle(blank, true);
    EXPECT_TRUE(PriceColoursIn(blank)->IsHashedOut());
    EXPECT_FALSE(PriceColoursIn(blank)->UsesTextColour() || PriceColoursIn(blank)->UsesBackgroundColour());

    EXPECT_EQ(MakePictureValue(-1), L"");
    EXPECT_EQ(MakePictureValue(169), L"#BMP(169)");
    CGXStyle button;
    WriteGroupCtrlButton(true, button);
    EXPECT_EQ(button.GetValue(), L"#BMP(243)");
    WriteGroupCtrlButton(false, button);
    EXPECT_EQ(button.GetValue(), L"#BMP(203)");
}

namespace
{
class PriceDealCellTest : public PriceWindowFixture
{
};
}

TEST_F(PriceDealCellTest, DealButtonsNeedTheFlagsATradingStateAndATradablePrice)
{
    struct Case
    {
        const char* what;
        uint64_t flags;
        uint32_t stateMask;
        bool tradable;
        const wchar_t* deal;
        const wchar_t* dealVolume;
    };
    const Case cases[] = {
        {"all allowed", 0xB, 0x2, true, L"#BMP(218)", L"#BMP(218)"},
        {"trading forbidden", 0xB, 0x1, true, L"", L""},
        {"not tradable", 0xB, 0x2, false, L"", L""},
        {"no button flag", 0x8, 0x2, true, L"", L""},
        {"deal button only", 0x9, 0x2, true, L"#BMP(218)", L""},
    };
    for (const Case& c : cases)
    {
        Database().propertyFlags[10] = c.flags;
        Database().stateMasks[10] = c.stateMask;
        auto record = CellPrice();
        if (!c.tradable)
            record->SetPermittedActions(0);
        CGXStyle deal;
        CGXStyle volume;
        WriteDealCell(Session(), *record, deal);
        WriteDealVolumeCell(Session(), *record, volume);
        EXPECT_EQ(deal.GetValue(), c.deal) << c.what;
        EXPECT_EQ(volume.GetValue(), c.dealVolume) << c.what;
    }
}

namespace
{
class PriceFlashTest : public PriceWindowFixture
{
protected:
    PriceFlashTest()
    {
        // The firm tradable entry: base colours only; the server's clock a
        // day after the prices changed.
        const PriceColourKey key = CPriceColourSettings::GetRecordColourKey(*CellPrice());
        m_colours.GetActiveInfo().Ensure(key);
        m_colours.GetActiveInfo().SetBaseColours(key, CColourProperties(0x000022, 0x0000BB));
        while (m_colours.GetActiveInfo().RemoveHighlight(key, 0))
        {
        }
        Database().serverTime = CSystemTime(2024, 3, 0, 6, 10, 0, 0, 0);
        EXPECT_TRUE(timed.Start());
    }

    const CGXPriceColourAttribute* CellColours(gridmodel::ROWCOL row, gridmodel::ROWCOL col)
    {
        CGXStyle style;
        grid.GetStyleRowCol(row, col, style);
        return PriceColoursIn(style);
    }

    testsupport::CScopedToolsOptions m_options;
    interesttest::TimedServices timed;
    interesttest::FakeTradingGrid grid;
    CInterestContext context{nullptr, &m_sessions, nullptr, nullptr, nullptr, &timed.manager, nullptr};
};
}

TEST_F(PriceFlashTest, ALevelFlashesFromItsCopyWhileAPriceFlashNeedsItsLivePrice)
{
    ColouredInterest level(&context, &grid, m_colours, false);
    ColouredInterest prices(&context, &grid, m_colours, true);
    auto gone = CellPrice(44); // never in the registry, or removed since
    for (ColouredInterest* interest : {&level, &prices})
    {
        CPriceFlashItem item(1, 100, 0, gone->GetPriceLocator(), kConnector, *interest, *gone,
                             &Session().GetRecordReg());
        item.fieldPositions = {0, 2};
        EXPECT_EQ(item.record != nullptr, interest == &level);
        ASSERT_TRUE(timed.Settle([&] { CPriceCellStyleWriter(&context, *interest, false).ScheduleFlash(item); }));
        EXPECT_EQ(interest->GetPendingCallbackCount(), 1u);
    }
    ASSERT_TRUE(timed.AdvanceAndRun(100));
    EXPECT_EQ(level.GetPendingCallbackCount(), 0u);
    EXPECT_EQ(prices.GetPendingCallbackCount(), 0u);

    // Both objects cover the same cells: only the level's step wrote them.
    for (const gridmodel::ROWCOL col : {1u, 3u})
    {
        const CGXPriceColourAttribute* colours = CellColours(2, col);
        ASSERT_NE(colours, nullptr) << col;
        EXPECT_EQ(colours->GetBackgroundColour(), 0x0000BBu);
        EXPECT_TRUE(grid.WasRepainted(2, col));
    }
    EXPECT_EQ(CellColours(2, 2), nullptr);

    // A live price flashes from the registry; without its account's session
    // nothing is written.
    auto live = CellPrice(45);
    std::unique_ptr<CZQRecord> inserted = live->Clone();
    m_factory.registry->records[FakeRecordReg::KeyOf(live->GetPriceLocator())] = std::move(inserted);
    CPriceFlashItem fromRegistry(0, 0, 0, live->GetPriceLocator(), kConnector, prices, *live,
                                 &Session().GetRecordReg());
    fromRegistry.fieldPositions = {1};
    CPriceCellStyleWriter(&context, prices, false).ContinueFlash(fromRegistry);
    EXPECT_NE(CellColours(1, 2), nullptr);
    CPriceFlashItem noSession = fromRegistry;
    noSession.item = 1;
    noSession.accountId = kConnector + 1;
    CPriceCellStyleWriter(&context, prices, false).ContinueFlash(noSession);
    EXPECT_EQ(CellColours(2, 2), nullptr);
}

// A flash step writes the cells of its item with drawing locked and then
// repaints the item's row once, however many of its cells flash.
TEST_F(PriceFlashTest, AFlashStepRepaintsItsRowOnce)
{
    ColouredInterest prices(&context, &grid, m_colours, true);
    auto live = CellPrice(46);
    m_factory.registry->records[FakeRecordReg::KeyOf(live->GetPriceLocator())] = live->Clone();
    CPriceFlashItem step(1, 0, 0, live->GetPriceLocator(), kConnector, prices, *live, &Session().GetRecordReg());
    step.fieldPositions = {0, 1, 2};
    grid.repainted.clear();
    CPriceCellStyleWriter(&context, prices, false).ContinueFlash(step);
    for (const gridmodel::ROWCOL col : {1u, 2u, 3u})
        EXPECT_NE(CellColours(2, col), nullptr) << col;
    EXPECT_EQ(grid.repainted, (std::vector<gridmodel::CGXRange>{gridmodel::CGXRange(2, 1, 2, 3)}));
    EXPECT_FALSE(grid.GetParam()->IsLockUpdate()) << "drawing is unlocked again";
}

TEST_F(PriceFlashTest, ASummaryCellTakesItsColoursAndFlashesWhenTheyChangeLater)
{
    const PriceColourKey key = CPriceColourSettings::GetRecordColourKey(*CellPrice());
    m_colours.GetActiveInfo().AddHighlight(key, CFlashColourProperties(0x0000FF, 0x00FF00, CSystemTimeSpan(0, 0, 0, 1, 0)));
    ColouredInterest summary(&context, &grid, m_colours, true);
    auto record = CellPrice();
    record->SetDateTime(Database().serverTime);
    CGXStyle style;
    ASSERT_TRUE(timed.Settle([&] {
        CPriceCellStyleWriter(&context, summary, true)
            .WriteSummaryPriceCell(Session(), GetServerAndLocalTime(Session()), *record, 0, 1, style);
    }));
    const CGXPriceColourAttribute* colours = CellColours(1, 2);
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->GetBackgroundColour(), 0x00FF00u) << "the highlight while the change is new";
    EXPECT_EQ(summary.GetPendingCallbackCount(), 1u) << "the suppress flag is not consulted here";
}

namespace
{
class PriceAttributeCellTest : public PriceWindowFixture
{
protected:
    PriceAttributeCellTest() : PriceWindowFixture(true, AddAttributeFormats) {}

    // A price carrying "V1" for the venue, "abc" for Ref and 5 lots.
    std::unique_ptr<CZQRecord> AttributedPrice()
    {
        auto record = CellPrice();
        SetAttributeValues(*record, RealDatabase());
        return record;
    }

    testsupport::CScopedToolsOptions m_options;
};
}

TEST_F(PriceAttributeCellTest, AttributesOfTheInstrumentAndTheBrokerFormats)
{
    const auto record = AttributedPrice();
    struct Case
    {
        const char* what;
        bool broker;
        size_t attribute;
        bool answer;
        std::wstring value;
        GXValueType type;
    };
    const Case cases[] = {
        {"instrument venue", false, 0, true, L"V1", GXValueType::string},
        {"beyond the instrument's first format", false, 1, false, L"", GXValueType::string},
        {"broker reference", true, 0, true, L"abc", GXValueType::string},
        {"broker lots", true, 1, true, L"5", GXValueType::numeric},
        {"a seller's attribute of a bid", true, 2, false, L"", GXValueType::string},
        {"beyond the broker's format", true, 3, false, L"", GXValueType::string},
    };
    for (const Case& c : cases)
    {
        CGXStyle style;
        const bool written = c.broker ? WriteBrokerAttributeValue(Session(), *record, style, c.attribute, kBidSide)
                                      : WriteInstrumentAttributeValue(Session(), *record, style, c.attribute, kBidSide);
        EXPECT_EQ(written, c.answer) << c.what;
        EXPECT_EQ(style.GetValue(), c.value) << c.what;
        EXPECT_EQ(style.GetValueType(), c.type) << c.what;
    }

    // Values laid out for another format are not read as this one's.
    auto foreign = AttributedPrice();
    foreign->GetAttributeValuesForChange().GetEntry(1).formatId = 9;
    CGXStyle style;
    EXPECT_FALSE(WriteBrokerAttributeValue(Session(), *foreign, style, 0, kBidSide));

    CGXStyle all;
    WriteAllAttributes(Session(), record->GetInstLocator(), 1, record->GetAttributeValues(), kBidSide, all);
    EXPECT_EQ(all.GetValue(), L"V1; abc; 5");

    CGXStyle account;
    WriteTradingAccount(RealDatabase(), *record, account);
    EXPECT_EQ(account.GetValue(), L"");
}
