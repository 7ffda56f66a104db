// The settings record of the six trading object kinds: its forms and
// defaults, copies that own their specifier, the one-line description, the
// kind's catalogues and the object it builds.
#include <gtest/gtest.h>

#include <stdexcept>

#include "grid/interests/AggregatedInterest.h"
#include "grid/interests/InstDetailsInterest.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestEditData.h"
#include "grid/interests/InterestReg.h"
#include "grid/interests/PricesInterest.h"
#include "platform/gui/GXGridView.h"
#include "tests/grid/GridTesting.h"
#include "tests/grid/interests/PriceObjectTesting.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/gui/GuiTest.h"

namespace interest_edit_data_test
{
using priceobjecttest::FakeSpecifier;
using gridmodel::ROWCOL;

const CInstLocator kChosen(10, 0, 0, 0, 0);

// A kind from a higher layer: a fixed catalogue, the instrument's
// catalogues, and objects of the record's rows (or a failing constructor).
class CFakeKind : public IInterestEditKind
{
public:
    void FillDefaultCatalogue(const CInterestEditData& record, CInterestFieldList& catalogue) const override
    {
        catalogue.Add(1, L"Account " + std::to_wstring(record.GetAccountKey()));
    }
    void FillCatalogues(int32_t accountKey, const CInstLocator& locator, CInterestFieldList& primary,
                        CInterestFieldList& secondary) const override
    {
        primary.Add(accountKey, L"primary");
        secondary.Add(static_cast<int32_t>(locator.GetInstrumentId()), L"secondary");
    }
    std::unique_ptr<CGridDispObj> CreateInterest(const CInterestEditData& record, CInterestContext&, ROWCOL row,
                                                 ROWCOL col, gui::CGXGridView& grid) const override
    {
        if (fail)
            throw std::runtime_error("no room");
        auto object = std::make_unique<gridtest::TestObject>(record.GetLastRow() + 1, 2);
        object->SetGrid(&grid);
        object->SetTopLeft(row, col);
        return object;
    }
    bool fail = false;
};

struct InterestEditDataTest : ::testing::Test
{
    InterestEditDataTest()
    {
        for (const uint32_t type : {103u, 107u})
            kindsBefore.emplace_back(type, SetInterestEditKind(type, &kind));
    }
    ~InterestEditDataTest() override
    {
        for (const auto& [type, before] : kindsBefore)
            SetInterestEditKind(type, before);
    }

    static CBidAskFieldsList BidAsk() { return priceobjecttest::BidAskFields({{6, 1}, {7, 1}, {6, 2}}); }
    static CServerDetailsInterestFieldList Details(std::initializer_list<int32_t> ids)
    {
        CServerDetailsInterestFieldList list;
        for (const int32_t id : ids)
            list.AddField(id, 0);
        return list;
    }

    testsupport::CGuiApplication app;
    gui::CGXGridView grid;
    priceobjecttest::ScopedPriceObjectMakers makers;
    IInstrumentSourceRegistry& sources = makers.subscribers.registry;
    testsupport::FakeMonotonicClock clock;
    testsupport::PumpedWindowLoop loop{clock};
    CInterestReg registry{nullptr, nullptr, nullptr, loop, clock};
    CInterestContext context{nullptr, nullptr, nullptr, &registry, nullptr, nullptr, nullptr};
    CFakeKind kind;
    std::vector<std::pair<uint32_t, IInterestEditKind*>> kindsBefore;
};

TEST_F(InterestEditDataTest, TheDefaultFormOfEachKind)
{
    struct Case
    {
        int32_t type;
        bool specifier;
        bool tickerOption;
        bool bidAskActive;
        size_t catalogueCount; // 0: none
    };
    // Prices: "<Spacer>" and its 35 fields; aggregated: "<Spacer>" and ten.
    const Case cases[] = {
        {103, true, false, false, 1}, {105, true, false, true, 36}, {107, false, false, false, 1},
        {109, false, true, false, 0}, {110, true, false, true, 11}, {112, false, true, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        const CInterestEditData record(c.type, &sources);
        EXPECT_EQ(record.GetFirstRow(), 0);
        EXPECT_EQ(record.GetLastRow(), 2);
        EXPECT_TRUE(record.IsReadOnly());
        EXPECT_FALSE(record.IsDynamic());
        EXPECT_EQ(record.GetAccountKey(), 0);
        EXPECT_EQ(record.GetTickerOption(), c.tickerOption);
        EXPECT_EQ(record.GetSpecifier() != nullptr, c.specifier);
        EXPECT_EQ(&record.GetActiveFields() == &record.GetBidAskFields(), c.bidAskActive);
        EXPECT_EQ(record.GetCatalogue().GetCount(), c.catalogueCount);
    }
    const CInterestEditData prices(105, &sources);
    CInterestFieldList::Field first;
    ASSERT_TRUE(prices.GetCatalogue().GetAt(0, first));
    EXPECT_EQ(first, CInterestFieldList::Field(0, L"<Spacer>"));

    // A registry without a default source gives no specifier.
    makers.subscribers.hasDefault = false;
    EXPECT_EQ(CInterestEditData(105, &sources).GetSpecifier(), nullptr);
}

TEST_F(InterestEditDataTest, DescriptionsNameTheKindOrSpecifierTheFieldsTheDepthAndReadOnly)
{
    const FakeSpecifier account4(4, kChosen);
    const FakeSpecifier unknown(-1, kChosen);
    const CSingleMessage message;
    struct Case
    {
        CInterestEditData record;
        const wchar_t* text;
    };
    const Case cases[] = {
        {CInterestEditData(107, false, 0, 9, 3, CInstLocator(), {}, Details({1, 2, 3, 4}), message, false, false,
                           false),
         L"Deal Ticker Interest, Number of Fields: 4, Depth: 10"},
        {CInterestEditData(105, &sources), L"Account 0, Number of Fields: 0, Depth: 3, Read Only"},
        {CInterestEditData(109, &sources), L"Ticker Interest, Number of Fields: 0, Depth: 3, Read Only"},
        {CInterestEditData(112, true, 0, 0, 0, CInstLocator(), {}, Details({}), message, false, false, true),
         L"Deprecated Market Event Ticker Interest, Number of Fields: 0, Depth: 1"},
        {CInterestEditData(105, false, 1, 4, &sources, &account4, BidAsk(), false, true),
         L"Account 4, Number of Fields: 3, Depth: 4"},
        {CInterestEditData(false, 0, 4, &sources, &unknown, BidAsk(), false, false, false, false),
         L"Error: Unknown Interest Specifier), Number of Fields: 3, Depth: 5"},
        {CInterestEditData(103, true, 0, 0, &sources, nullptr, Details({1, 2}), true, false),
         L", Number of Fields: 2, Depth: 1, Read Only"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.record.Describe(), c.text);
}

TEST_F(InterestEditDataTest, CopiesOwnAClonedSpecifierAndTheirOwnActiveList)
{
    const FakeSpecifier chosen(4, kChosen);
    CInterestEditData prices(105, false, 1, 4, &sources, &chosen, BidAsk(), false, true);
    ASSERT_NE(prices.GetSpecifier(), nullptr);
    EXPECT_NE(prices.GetSpecifier(), &chosen) << "the record keeps its own clone";
    EXPECT_EQ(prices.GetBidAskFields().GetEntries(), BidAsk().GetEntries());

    {
        const CInterestEditData copy(prices);
        EXPECT_NE(copy.GetSpecifier(), prices.GetSpecifier());
        EXPECT_EQ(dynamic_cast<const FakeSpecifier*>(copy.GetSpecifier())->accountId, 4);
        EXPECT_EQ(&copy.GetActiveFields(), &copy.GetBidAskFields());
        EXPECT_EQ(copy.GetBidAskFields().GetEntries(), BidAsk().GetEntries());
    }
    // The copy is gone; the source's specifier is intact.
    EXPECT_EQ(dynamic_cast<const FakeSpecifier*>(prices.GetSpecifier())->locator, kChosen);

    // A details record assigned to a prices record: the active list is the
    // target's own details list, holding the source's fields.
    const CInterestEditData details(103, true, 0, 0, &sources, nullptr, Details({5, 6, 7}), false, true);
    prices = details;
    EXPECT_EQ(prices.GetType(), 103);
    EXPECT_EQ(&prices.GetActiveFields(), &prices.GetDetailsFields());
    EXPECT_EQ(prices.GetDetailsFields().GetIds(), (std::vector<int32_t>{5, 6, 7}));
    EXPECT_EQ(prices.GetSpecifier(), nullptr);
    EXPECT_EQ(prices.Describe(), L", Number of Fields: 3, Depth: 1");
    // The catalogue follows the new kind.
    EXPECT_EQ(prices.GetCatalogue().GetCount(), 1u);

    // The form from a deal ticker object.
    struct CDealTicker : IDealTickerEditSettings
    {
        bool GetOrientation() const override { return true; }
        int32_t GetFirstRow() const override { return 0; }
        int32_t GetLastRow() const override { return 6; }
        int32_t GetAccountKey() const override { return 9; }
        const std::vector<CInstLocator>& GetInstrumentList() const override { return instruments; }
        const CInterestFieldListSpecificsInterface& GetFieldList() const override { return fields; }
        const CSingleMessage& GetMessage() const override { return message; }
        std::vector<CInstLocator> instruments{kChosen};
        CServerDetailsInterestFieldList fields = Details({3, 1});
        CSingleMessage message{5};
    } dealTicker;
    const CInterestEditData fromTicker(dealTicker);
    EXPECT_EQ(fromTicker.GetType(), 107);
    EXPECT_TRUE(fromTicker.GetOrientation());
    EXPECT_EQ(fromTicker.GetAccountKey(), 9);
    EXPECT_EQ(fromTicker.GetInstrumentList(), dealTicker.instruments);
    EXPECT_EQ(fromTicker.GetDetailsFields().GetIds(), (std::vector<int32_t>{3, 1}));
    EXPECT_EQ(fromTicker.GetMessage().GetSelectorField(), 5);
    EXPECT_EQ(fromTicker.Describe(), L"Deal Ticker Interest, Number of Fields: 2, Depth: 7");
}

TEST_F(InterestEditDataTest, EachKindBuildsItsObjectWithTheRecordsSettings)
{
    const FakeSpecifier chosen(7, kChosen);
    const CInterestEditData prices(105, false, 1, 4, &sources, &chosen, BidAsk(), false, true);
    const auto pricesObject = prices.CreateInterest(context, 3, 2, grid);
    const auto* made = dynamic_cast<const CPricesInterest*>(pricesObject.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTop(), 3u);
    EXPECT_EQ(made->GetLeft(), 2u);
    EXPECT_EQ(made->GetFirstDepth(), 1u);
    EXPECT_EQ(made->GetLastDepth(), 4u);
    EXPECT_TRUE(made->IsDynamic());
    EXPECT_EQ(made->GetFields().GetEntries(), BidAsk().GetEntries());
    EXPECT_EQ(made->GetInstLocator(), kChosen);

    const CInterestEditData aggregated(false, 0, 5, &sources, &chosen, BidAsk(), false, true, false, true);
    const auto aggregatedObject = aggregated.CreateObject(grid, 1, 1, context);
    const auto* levels = dynamic_cast<const CAggregatedInterest*>(aggregatedObject.get());
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->GetDepthCount(), 6);
    EXPECT_FALSE(levels->IsDynamic());
    const CAggregationPolicy policy = levels->GetPolicy();
    EXPECT_TRUE(policy.excludeOwnPrices);
    EXPECT_FALSE(policy.ownFirmPricesAsTradable);
    EXPECT_TRUE(policy.partialOwnPriceColouring);

    // Kinds of higher layers go to their installed kind; a kind nobody
    // installed and a type outside the six make nothing.
    const CInterestEditData dealTicker(107, &sources);
    const auto tickerObject = dealTicker.CreateInterest(context, 5, 1, grid);
    ASSERT_NE(tickerObject, nullptr);
    EXPECT_EQ(tickerObject->GetRowCount(), 3u);
    EXPECT_EQ(CInterestEditData(109, &sources).CreateInterest(context, 1, 1, grid), nullptr);
    EXPECT_EQ(CInterestEditData(104, &sources).CreateInterest(context, 1, 1, grid), nullptr);

    // A failing constructor's exception reaches the caller.
    kind.fail = true;
    EXPECT_THROW(dealTicker.CreateInterest(context, 5, 1, grid), std::runtime_error);
    // Prices without an instrument choice cannot be built.
    const CInterestEditData unchosen(105, false, 0, 2, &sources, nullptr, BidAsk(), false, false);
    EXPECT_THROW(unchosen.CreateInterest(context, 1, 1, grid), std::invalid_argument);
}

TEST_F(InterestEditDataTest, TheDetailsKindBuildsADetailsObjectOfTheChosenInstrument)
{
    IInterestEditKind* fake = SetInterestEditKind(103, &InstDetailsEditKind());
    const FakeSpecifier chosen(7, kChosen);
    CInterestEditData record(103, true, 0, 0, &sources, &chosen, Details({1, 2, 4}), false, true);
    record.SetDetailsOption(true);
    const auto object = record.CreateInterest(context, 2, 3, grid);
    SetInterestEditKind(103, fake);
    const auto* details = dynamic_cast<const CInstDetailsInterest*>(object.get());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->GetTop(), 2u);
    EXPECT_EQ(details->GetLeft(), 3u);
    EXPECT_EQ(details->GetFields().GetCount(), 3u);
    EXPECT_TRUE(details->AreFieldsAlongRows());
    EXPECT_FALSE(details->IsReadOnly());
    EXPECT_TRUE(details->IsDynamic());
    EXPECT_TRUE(details->IsDirectEntry());
    EXPECT_EQ(details->GetInstLocator(), kChosen);
}

TEST_F(InterestEditDataTest, CataloguesForAChosenInstrumentByKind)
{
    struct Case
    {
        int32_t type;
        size_t primary;
        size_t secondary;
    };
    // Without a session the price kinds offer their fields under the
    // built-in names and no attribute fields.
    const Case cases[] = {{105, 36, 0}, {110, 11, 0}, {103, 1, 1}, {107, 1, 1}, {109, 0, 0}, {112, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        CInterestFieldList primary;
        CInterestFieldList secondary;
        EXPECT_TRUE(CInterestEditData(c.type, &sources).FillCatalogues(6, kChosen, primary, secondary));
        EXPECT_EQ(primary.GetCount(), c.primary);
        EXPECT_EQ(secondary.GetCount(), c.secondary);
    }
    CInterestFieldList primary;
    CInterestFieldList secondary;
    CInterestEditData(103, &sources).FillCatalogues(6, kChosen, primary, secondary);
    EXPECT_EQ(primary.GetFields(), (std::vector<CInterestFieldList::Field>{{6, L"primary"}}));
    EXPECT_EQ(secondary.GetFields(), (std::vector<CInterestFieldList::Field>{{10, L"secondary"}}));
}
}

#include "grid/views/TradingGridWindow.h"
#include "tests/grid/interests/PriceObjectSession.h"

namespace interest_edit_data_test
{
// A grid window of a trading sheet as the objects a record builds see it.
class CTradingView : public gui::CGXGridView, public ITradingGridWindow
{
public:
    CGridSheet* GetSheet() const override { return nullptr; }
    ROWCOL GetLastVisibleRow() const override { return 30; }
    ROWCOL GetLastVisibleCol() const override { return 15; }
    bool IsDocumentModified() const override { return false; }
    void SetDocumentModified(bool) override {}
    void PostRecalcSheet(bool) override {}
};

struct InterestEditDataLive : priceobjecttest::PriceObjectSession
{
    std::wstring Shown(ROWCOL row, ROWCOL col)
    {
        gridmodel::CGXStyle style;
        view.GetStyleRowCol(row, col, style);
        return style.GetValue();
    }

    testsupport::CGuiApplication app;
    CTradingView view;
};

TEST_F(InterestEditDataLive, ObjectsOfRecordsShowTheScenariosPricesAndFollowAPushedChange)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    view.SetRowCount(20, gridmodel::kUpdateNone);
    view.SetColCount(10, gridmodel::kUpdateNone);
    IInstrumentSourceRegistry& sources = makers.subscribers.registry;
    const FakeSpecifier chosen(kAccount, priceobjecttest::kPricedInstrument);

    // Bid price and quantity of two depths; the aggregated level's price
    // and quantity below them.
    const CInterestEditData pricesRecord(105, false, 0, 1, &sources, &chosen,
                                         priceobjecttest::BidAskFields({{6, 1}, {7, 1}}), false, false);
    const CInterestEditData levelsRecord(false, 0, 0, &sources, &chosen,
                                         priceobjecttest::BidAskFields({{2, 1}, {3, 1}}), false, false, false, false);
    const auto pricesObject = pricesRecord.CreateInterest(*context, 1, 1, view);
    const auto levelsObject = levelsRecord.CreateInterest(*context, 5, 1, view);
    auto& prices = dynamic_cast<CPricesInterest&>(*pricesObject);
    auto& levels = dynamic_cast<CAggregatedInterest&>(*levelsObject);
    prices.OnPlaced();
    levels.OnPlaced();

    Push(Batch(Insert(Price(kBidSide, 1, 101, 10)), Insert(Price(kBidSide, 2, 100, 20))), prices);
    Push(Batch(), levels);
    EXPECT_EQ(Shown(1, 1), L"101");
    EXPECT_EQ(Shown(1, 2), L"10");
    EXPECT_EQ(Shown(2, 1), L"100");
    EXPECT_EQ(Shown(5, 1), L"101");
    EXPECT_EQ(Shown(5, 2), L"10");

    Push(Batch(Update(Price(kBidSide, 1, 102, 15))), prices);
    Push(Batch(), levels);
    EXPECT_EQ(Shown(1, 1), L"102");
    EXPECT_EQ(Shown(1, 2), L"15");
    EXPECT_EQ(Shown(5, 1), L"102");
    EXPECT_EQ(Shown(5, 2), L"15");
    prices.OnRemoved();
    levels.OnRemoved();
}
}
