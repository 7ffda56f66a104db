// The prices object: live depths of the scenario instrument pushed by the
// scripted trading server, which items a pass rewrites, the deal commands
// and menu of its cells, its description, linked selections, its workbook
// records old and new, and editing.

#include <gtest/gtest.h>

#include "app/shell/WorkbookArchive.h"
#include "grid/interests/KXGeneralException.h"
#include "grid/interests/PricesInterest.h"
#include "platform/framework/Archive.h"
#include "prices/registry/InstPriceList.h"
#include "records/SerializationContext.h"
#include "session/PriceInterestSelectNotification.h"
#include "ui/controls/MenuMgr.h"
#include "tests/grid/interests/PriceObjectSession.h"
#include "grid/interests/PriceFieldCaptions.h"

namespace
{
using priceobjecttest::FakeSpecifier;
using priceobjecttest::FakeSubscriber;
using priceobjecttest::kPricedInstrument;
using priceobjecttest::PriceObjectSession;
using priceobjecttest::ScopedPriceObjectMakers;
using gridmodel::ROWCOL;

using CPricesTagged = priceobjecttest::CRecordTagged;
using CPricesUntagged = priceobjecttest::CRecordUntagged;


class PricesObjectLive : public PriceObjectSession
{
protected:
    CCellMessage Message(uint32_t command) { return CCellMessage{nullptr, command, 0, false}; }
};

// Bid price, bid quantity, bid cumulative quantity, ask price, an unknown
// field on either side.
const CBidAskFieldsList kDepthFields = priceobjecttest::BidAskFields({{6, 1}, {7, 1}, {39, 1}, {6, 2}, {99, 3}});
}

TEST_F(PricesObjectLive, APassRewritesTheItemsWhoseDepthsChangedAndTheCumulativeFieldsBelowAChange)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    // Depths 1 and 2 at rows 1 and 2, columns 1 to 5.
    CPricesInterest prices(context.get(), &grid, 1, 1, 1, 2, kDepthFields, kAccount, kPricedInstrument, false);
    prices.OnPlaced();
    ASSERT_TRUE(prices.IsRegistered());
    Push(Batch(Insert(Price(kBidSide, 1, 101, 10)), Insert(Price(kBidSide, 2, 100, 20)),
               Insert(Price(kBidSide, 3, 99, 30)), Insert(Price(kAskSide, 11, 102, 5)),
               Insert(Price(kAskSide, 12, 103, 6))),
         prices);
    EXPECT_EQ(Cell(1, 1), L"100");
    EXPECT_EQ(Cell(1, 2), L"20");
    EXPECT_EQ(Cell(1, 4), L"103");
    EXPECT_EQ(Cell(1, 5), kNotAvailableText);
    EXPECT_EQ(Cell(2, 1), L"99");
    EXPECT_EQ(Cell(2, 4), L"") << "the third depth has no ask";
    EXPECT_EQ(prices.GetShownRows(), (std::vector<CPricesInterest::CShownRow>{{2, 12}, {3, 0}}));

    // An update above the first depth that keeps its id: the shown items
    // keep their cells, only their cumulative fields are written again.
    for (const ROWCOL row : {1u, 2u})
        for (const ROWCOL col : {1u, 3u})
            Mark(row, col);
    Push(Batch(Update(Price(kBidSide, 1, 101, 15))), prices);
    EXPECT_EQ(Cell(1, 1), L"x");
    EXPECT_EQ(Cell(2, 1), L"x");
    EXPECT_NE(Cell(1, 3), L"x");
    EXPECT_NE(Cell(2, 3), L"x");

    // An update of a shown price that keeps its id rewrites its item only.
    Push(Batch(Update(Price(kBidSide, 2, 100, 25))), prices);
    EXPECT_EQ(Cell(1, 1), L"100");
    EXPECT_EQ(Cell(1, 2), L"25");
    EXPECT_EQ(Cell(2, 1), L"x");

    // A price being deleted is written again by any pass.
    CInstPriceList* list = context->FindInstPriceList(kAccount, kPricedInstrument);
    ASSERT_NE(list, nullptr);
    for (auto it = list->BeginSide(kBidSide); it != list->EndSide(kBidSide); ++it)
        if ((*it)->GetPriceLocator().GetOrderId().Get() == 3)
            (*it)->SetState(ZQS_FIRM | ZQS_DELETE_PENDING);
    CInterestRefresh nothingNew;
    prices.Redraw(&nothingNew);
    EXPECT_EQ(Cell(2, 1), L"99");
    EXPECT_EQ(Cell(1, 1), L"100");

    // A depth that loses its ask keeps its bid and shows no ask.
    Push(Batch(Delete(12)), prices);
    EXPECT_EQ(Cell(1, 1), L"100");
    EXPECT_EQ(Cell(1, 4), L"");

    // A list shorter than the first depth: no item is written, the shown
    // ones are cleared.
    Push(Batch(Delete(2), Delete(3)), prices);
    for (const ROWCOL row : {1u, 2u})
        for (const ROWCOL col : {1u, 2u, 4u})
            EXPECT_EQ(Cell(row, col), L"") << row << "," << col;
    EXPECT_TRUE(prices.GetShownRows().empty());
}

// A new field list (the market depth's columns, set again whenever it
// follows another instrument) is written with drawing locked and drawn in
// one pass: drawn cell by cell, a window's grid would lay out its merged
// cells again for every cell.
TEST_F(PricesObjectLive, ANewFieldListIsWrittenWholeThenDrawnOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    CPricesInterest prices(context.get(), &grid, 1, 1, 0, 2, kDepthFields, kAccount, kPricedInstrument, false);
    prices.OnPlaced();
    Push(Batch(Insert(Price(kBidSide, 1, 101, 10)), Insert(Price(kBidSide, 2, 100, 20)),
               Insert(Price(kAskSide, 11, 102, 5))),
         prices);
    grid.repainted.clear();

    // Ask price first, then bid price and quantity.
    prices.SetFieldList(priceobjecttest::BidAskFields({{6, 2}, {6, 1}, {7, 1}}));
    EXPECT_EQ(grid.repainted, (std::vector<CGXRange>{prices.GetRange()}));
    EXPECT_EQ(Cell(1, 1), L"102");
    EXPECT_EQ(Cell(1, 2), L"101");
    EXPECT_EQ(Cell(2, 3), L"20");
    EXPECT_EQ(Cell(2, 1), L"");
}

TEST_F(PricesObjectLive, CellsDealThroughTheMenuHandlerAndDescribeThemselves)
{
    ASSERT_NO_FATAL_FAILURE(StartSession());
    const CBidAskFieldsList fields = priceobjecttest::BidAskFields({{30, 1}, {31, 2}, {6, 1}, {6, 3}});
    CPricesInterest prices(context.get(), &grid, 1, 1, 0, 0, fields, kAccount, kPricedInstrument, false);
    prices.OnPlaced();
    Push(Batch(Insert(Price(kBidSide, 1, 101, 10)), Insert(Price(kAskSide, 11, 102, 5))), prices);

    struct Case
    {
        ROWCOL col;
        uint32_t message;
        uint32_t command; // 0: nothing reaches the handler
        int32_t side;
        int32_t order;
    };
    const Case cases[] = {
        {0, CPricesInterest::kCellActivation, CPricesInterest::kDealCommand, 1, 1},
        {1, CPricesInterest::kCellActivation, CPricesInterest::kDealVolumeCommand, 2, 11},
        {2, CPricesInterest::kCellActivation, 0, 0, 0},
        {2, 32879, 32879, 1, 1},
    };
    for (const Case& c : cases)
    {
        makers.menus.requests.clear();
        EXPECT_TRUE(prices.HandleCellMessage(Message(c.message), 0, c.col, &grid)) << c.col;
        if (c.command == 0)
        {
            EXPECT_TRUE(makers.menus.requests.empty());
            continue;
        }
        ASSERT_EQ(makers.menus.requests.size(), 1u);
        EXPECT_EQ(makers.menus.requests[0].command, c.command);
        EXPECT_EQ(makers.menus.requests[0].side, c.side);
        EXPECT_EQ(makers.menus.requests[0].orderId, c.order);
        EXPECT_FALSE(makers.menus.requests[0].aggregated);
    }
    // A cell beyond the fields goes on unchanged.
    makers.menus.requests.clear();
    EXPECT_FALSE(prices.HandleCellMessage(Message(CPricesInterest::kCellActivation), 0, 7, &grid));
    EXPECT_TRUE(makers.menus.requests.empty());

    // The either-side cell's menu: the company in focus has no ask, so the
    // bid side.
    makers.menus.requests.clear();
    CStandardWindowsMenuManager menu;
    prices.AddContextMenuItems(menu, false, 0, 3);
    ASSERT_EQ(makers.menus.requests.size(), 1u);
    EXPECT_TRUE(makers.menus.requests[0].menu);
    EXPECT_EQ(makers.menus.requests[0].side, 1);
    EXPECT_EQ(makers.menus.requests[0].orderId, 1);

    std::wstring description;
    EXPECT_TRUE(prices.GetCellDescription(0, 1, description));
    EXPECT_EQ(description, L"Prices Object\nAccount: Unknown\nInstrument: A10 (Ask)\nField: Deal Volume\nDynamic: No");
    std::wstring tip;
    EXPECT_TRUE(prices.GetCellTipText(0, 2, tip));
    EXPECT_NE(tip.find(L"A10"), std::wstring::npos);
    EXPECT_THROW(prices.GetCellDescription(0, 9, description), CKXGeneralException);
}

namespace
{
struct PricesObjectTest : priceobjecttest::OfflinePriceObjects
{
    PricesObjectTest() { grid.SetChannel(nsDynamicInstLink::CChannelId(3)); }

    void Select(int32_t account, const CInstLocator& locator)
    {
        registry.OnDynamicInstSelection(
            CPriceInterestSelectNotification(account, locator, nsDynamicInstLink::CChannelId(3), grid.identifier));
    }
};

const CInstLocator kPricesOther(11, 0, 0, 0, 0);
}

TEST_F(PricesObjectTest, ALinkedObjectFollowsSelectionsOfItsOwnAccountOnly)
{
    CPricesInterest linked(&context, &grid, 1, 1, 0, 2, kDepthFields, 7, kPricedInstrument, true);
    CPricesInterest fixed(&context, &grid, 10, 1, 0, 2, kDepthFields, 7, kPricedInstrument, false);
    linked.OnPlaced();
    fixed.OnPlaced();
    Select(8, kPricesOther);
    EXPECT_EQ(linked.GetInstLocator(), kPricedInstrument);
    Select(7, kPricesOther);
    EXPECT_EQ(linked.GetInstLocator(), kPricesOther);
    EXPECT_EQ(linked.GetAccountId(), 7);
    EXPECT_TRUE(registry.IsRegistered(linked));
    EXPECT_EQ(fixed.GetInstLocator(), kPricedInstrument);

    linked.OnRemoved();
    EXPECT_FALSE(registry.IsRegistered(linked));
    Select(7, kPricedInstrument);
    EXPECT_EQ(linked.GetInstLocator(), kPricesOther) << "an object in design mode follows nothing";
}

TEST_F(PricesObjectTest, DepthsOfConstructionCopiesAndEdits)
{
    // A last depth below the first shows the first depth only.
    CPricesInterest reversed(&context, &grid, 1, 1, 4, 2, kDepthFields, 7, kPricedInstrument, false);
    EXPECT_EQ(reversed.GetItemCount(), 1u);
    EXPECT_EQ(reversed.GetLastDepth(), 4u);
    EXPECT_EQ(reversed.GetRowCount(), 1u);
    EXPECT_EQ(reversed.GetColCount(), 5u);
    EXPECT_EQ(reversed.GetTypeId(), 105u);
    EXPECT_EQ(reversed.GetFrameColour(), 0xFF0000u);

    CPricesInterest shown(&context, &grid, 1, 1, 1, 3, kDepthFields, 7, kPricedInstrument, true);
    shown.OnPlaced();
    auto copy = shown.Clone();
    auto& prices = dynamic_cast<CPricesInterest&>(*copy);
    EXPECT_EQ(prices.GetItemCount(), 3u);
    EXPECT_TRUE(prices.IsDynamic());
    EXPECT_FALSE(prices.IsRegistered());
    EXPECT_EQ(prices.GetFields().GetEntries(), kDepthFields.GetEntries());

    // Editing offers the object's settings and makes a new object of the
    // answer; cancelling makes none.
    EXPECT_EQ(shown.EditProperties(nullptr), nullptr);
    ASSERT_TRUE(makers.editor.offered);
    EXPECT_EQ(makers.editor.offered->typeId, 105u);
    EXPECT_EQ(makers.editor.offered->firstRow, 1u);
    EXPECT_EQ(makers.editor.offered->lastRow, 3u);
    ASSERT_NE(makers.editor.offeredSpecifier, nullptr);
    EXPECT_EQ(makers.editor.offeredSpecifier->locator, kPricedInstrument);
    CInterestProperties answer = *makers.editor.offered;
    answer.firstRow = 0;
    answer.lastRow = 5;
    answer.dynamic = false;
    answer.chosenSpecifier = std::make_shared<FakeSpecifier>(7, kPricesOther);
    makers.editor.answer = answer;
    std::unique_ptr<CGridDispObj> edited(shown.EditProperties(nullptr));
    auto* made = dynamic_cast<CPricesInterest*>(edited.get());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetItemCount(), 6u);
    EXPECT_EQ(made->GetInstLocator(), kPricesOther);
    EXPECT_FALSE(made->IsDynamic());
    EXPECT_EQ(made->GetTop(), 1u);
}

TEST_F(PricesObjectTest, TheCurrentRecordKeepsTheSourceDepthsAndFlag)
{
    CPricesInterest saved(&context, &grid, 1, 1, 2, 4, kDepthFields, 7, kPricedInstrument, true);
    platform::MemoryStream out;
    {
        platform::Archive archive(out, platform::Archive::Mode::store);
        ASSERT_TRUE(saved.Serialize(relocator, nullptr, archive, CPricesTagged()));
    }
    CPricesInterest read(&context, makers.subscribers.registry);
    ASSERT_TRUE(ReadRecord(out.Bytes(), true, read));
    EXPECT_EQ(read.GetFirstDepth(), 2u);
    EXPECT_EQ(read.GetLastDepth(), 4u);
    EXPECT_TRUE(read.IsDynamic());
    EXPECT_EQ(read.GetFields().GetEntries(), kDepthFields.GetEntries());
    // The source resolved the stored specifier at once.
    EXPECT_EQ(read.GetAccountId(), 7);
    EXPECT_EQ(read.GetInstLocator(), kPricedInstrument);
    EXPECT_EQ(static_cast<FakeSubscriber&>(read.GetSubscriber()).resolved, 1);

    // A depth beyond the rows of a sheet makes the record bad.
    CPricesInterest deep(&context, &grid, 1, 1, 0, 2000, kDepthFields, 7, kPricedInstrument, false);
    platform::MemoryStream deepOut;
    {
        platform::Archive archive(deepOut, platform::Archive::Mode::store);
        ASSERT_TRUE(deep.Serialize(relocator, nullptr, archive, CPricesTagged()));
    }
    CPricesInterest refused(&context, makers.subscribers.registry);
    EXPECT_THROW(ReadRecord(deepOut.Bytes(), true, refused), platform::ArchiveError);
}

TEST_F(PricesObjectTest, OldRecordsReloadWithAStandardSpecifierAndBadOnesFail)
{
    // The records before instrument sources, by hand: the base interest, the
    // instrument, the depths, the account, the rolling settings (one number
    // for the test objects) and from version 102 the dynamic flag.
    struct Case
    {
        const char* what;
        bool tagged;
        uint32_t version;
        uint32_t first;
        uint32_t last;
        bool reads;
        bool dynamic;
    };
    const Case cases[] = {
        {"tagged 100", true, 100, 1, 3, true, false},
        {"tagged 101", true, 101, 1, 3, true, false},
        {"tagged 102", true, 102, 1, 3, true, true},
        {"tagged 103", true, 103, 1, 3, true, true},
        {"plain 100", false, 100, 1, 3, true, false},
        {"plain 102", false, 102, 0, 0, true, true},
        {"plain 103", false, 103, 1, 3, false, false},
        {"tagged 105", true, 105, 1, 3, false, false},
        {"a depth beyond a sheet", true, 103, 1, 2000, false, false},
        {"a negative depth", true, 103, 0xFFFFFFFF, 3, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> record = OldRecord(
            c.tagged, CPricesInterest::kClassTag, c.version, kPricesInterestId, kPricesOther,
            [&](platform::Archive& archive) { archive << c.first << c.last; },
            [&](platform::Archive& archive) {
                if (c.version >= 102)
                    archive << uint8_t{1};
            });
        CPricesInterest read(&context, makers.subscribers.registry);
        if (!c.reads)
        {
            EXPECT_THROW(ReadRecord(record, c.tagged, read), platform::ArchiveError);
            continue;
        }
        ASSERT_TRUE(ReadRecord(record, c.tagged, read));
        EXPECT_EQ(read.GetFirstDepth(), c.first);
        EXPECT_EQ(read.GetLastDepth(), c.last);
        EXPECT_EQ(read.IsDynamic(), c.dynamic);
        EXPECT_EQ(read.GetFields().GetCount(), c.tagged ? 2u : 0u);
        auto& subscriber = static_cast<FakeSubscriber&>(read.GetSubscriber());
        EXPECT_TRUE(subscriber.standard);
        EXPECT_EQ(subscriber.rollSettings, 42u);
        EXPECT_EQ(subscriber.Specifier().accountId, 7);
        EXPECT_EQ(subscriber.Specifier().locator, kPricesOther);
        EXPECT_EQ(read.GetInstLocator(), kPricesOther);
        EXPECT_EQ(subscriber.resolved, 0) << "an old record waits for its sheet";
    }
}
