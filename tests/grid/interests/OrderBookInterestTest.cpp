// The order book object over a group of two instruments: the prices its
// cells name, what a selection collects and in which order, the menu for
// none, one or several selected prices, where each command goes, the
// linked instrument's routing, its registration and the column widths.

#include "tests/grid/interests/GroupObjectTesting.h"

#include "grid/interests/InterestContext.h"
#include "grid/views/ExcelStyleGridSetup.h"
#include "platform/gui/GXGridView.h"
#include "grid/interests/OrderBookInterest.h"
#include "grid/interests/ScrollInterestRegistry.h"
#include "grid/objects/PriceMenuHandler.h"
#include "grid/objects/PriceStateChangeScan.h"
#include "foundation/Exception.h"
#include "ui/controls/MenuMgr.h"

#include <QWidget>
#include <algorithm>
#include <functional>

#include <map>
#include <optional>
#include <stdexcept>
#include "session/OrdoSession.h"

using Zentry::ServerConnection::COrdoSession;

namespace
{
using namespace grouptest;
using gridmodel::CGXRange;
using gridmodel::CGXRangeList;

// The window around the book: its selection and what it was told.
class BookOwnerFake : public IOrderBookOwner
{
public:
    const CGXRangeList& GetSelectionRanges() const override { return ranges; }
    void OnBookDrawn(COrderBookInterest&) override { ++drawn; }
    void* GetParentWindow() const override { return parent; }

    CGXRangeList ranges;
    int drawn = 0;
    void* parent = reinterpret_cast<void*>(0x5150);
};

// What reached the menu handler: "append", "menu <order> <side>" or
// "<command> <order> <side>".
class BookMenuHandlers : public IPriceMenuHandlerMaker
{
public:
    std::unique_ptr<IPriceMenuHandler> Make(CInterestContext*, int32_t, bool aggregated, bool) override
    {
        EXPECT_FALSE(aggregated);
        return std::make_unique<Handler>(*this);
    }

    std::vector<std::string> calls;
    bool answer = true;
    // Runs while a command runs (as a modal entry dialog would let it).
    std::function<void()> onExecute;

private:
    class Handler : public IPriceMenuHandler
    {
    public:
        explicit Handler(BookMenuHandlers& owner) : m_owner(owner) {}
        bool AppendMenuItems(CMenuMgr&, bool suppress) override
        {
            m_owner.calls.push_back(suppress ? "append restricted" : "append");
            return m_owner.answer;
        }
        bool OnPriceActivated(CMenuMgr&, bool, const CInstLocator&, int32_t side, const CZQRecord* price) override
        {
            m_owner.calls.push_back("menu " + Describe(price, side));
            return m_owner.answer;
        }
        bool ExecuteCommand(const CCellMessage& message, gridmodel::ROWCOL, gridmodel::ROWCOL, const CInstLocator&,
                            int32_t side, const CZQRecord* price, CBaseInterest&, gridmodel::CGXGridCore*,
                            bool) override
        {
            m_owner.calls.push_back(std::to_string(message.commandId) + " " + Describe(price, side));
            if (m_owner.onExecute)
                m_owner.onExecute();
            return m_owner.answer;
        }
        bool OnCommand(const CPriceCellCommand&) override
        {
            ADD_FAILURE() << "order book prices name their instrument";
            return false;
        }

    private:
        static std::string Describe(const CZQRecord* price, int32_t side)
        {
            return (price ? std::to_string(price->GetPriceLocator().GetOrderId().Get()) : std::string("-")) + " " +
                   std::to_string(side);
        }
        BookMenuHandlers& m_owner;
    };
};

// The bulk commands made, with the order ids each collected and how it ran.
class BookBulkCommands : public IBulkPriceCommandMaker
{
public:
    struct Made
    {
        std::string kind;
        std::vector<int32_t> orders;
        std::optional<void*> executedWith;
    };

    std::unique_ptr<IBulkPriceCommand> MakeDelete(COrdoSession&) override { return Make("delete"); }
    std::unique_ptr<IBulkPriceCommand> MakeStateChange(COrdoSession&, uint32_t state) override
    {
        return Make("state " + std::to_string(state));
    }

    std::vector<Made> made;

private:
    class Command : public IBulkPriceCommand
    {
    public:
        Command(BookBulkCommands& owner, size_t index) : m_owner(owner), m_index(index) {}
        void Apply(const CZQRecord& record) override
        {
            m_owner.made[m_index].orders.push_back(record.GetPriceLocator().GetOrderId().Get());
        }
        void Execute(bool report, void* parent) override
        {
            EXPECT_TRUE(report);
            m_owner.made[m_index].executedWith = parent;
        }

    private:
        BookBulkCommands& m_owner;
        size_t m_index;
    };
    std::unique_ptr<IBulkPriceCommand> Make(std::string kind)
    {
        made.push_back(Made{std::move(kind), {}, std::nullopt});
        return std::make_unique<Command>(*this, made.size() - 1);
    }
};

// Columns 1 to 4 of the book: the name, the bid, the ask and a price of
// either side. Lines: A10 (bid 250 order 1, ask 260 order 2), Bravo (bid
// 99 order 3).
class OrderBookTest : public GroupObjectFixture
{
protected:
    OrderBookTest()
    {
        m_menusBefore = SetPriceMenuHandlerMaker(&m_menus);
        m_bulkBefore = SetBulkPriceCommandMaker(&m_bulk);
        AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 250, 1);
        AddPrice(CInstLocator(10, 0, 0, 0, 0), kAskSide, 260, 2);
        AddPrice(CInstLocator(11, 0, 0, 0, 0), kBidSide, 99, 3);
    }
    ~OrderBookTest() override
    {
        m_books.clear();
        SetPriceMenuHandlerMaker(m_menusBefore);
        SetBulkPriceCommandMaker(m_bulkBefore);
        SetGroupInstrumentCommandRunner(nullptr);
    }

    static CBidAskFieldsList BookFields()
    {
        CBidAskFieldsList fields;
        fields.AddField(1, CBidAskFieldsList::SideEither);
        fields.AddField(3, CBidAskFieldsList::SideBid);
        fields.AddField(3, CBidAskFieldsList::SideAsk);
        fields.AddField(3, CBidAskFieldsList::SideEither);
        return fields;
    }

    COrderBookInterest& MakeBook()
    {
        m_books.push_back(std::make_unique<COrderBookInterest>(
            &m_context, &m_owner, &m_grid, kConnector,
            Database().GetInstCollection().GetInstrumentGroups().FindGroup(GroupGuid()), BookFields(), 1, 3,
            &m_link));
        COrderBookInterest& book = *m_books.back();
        book.Update();
        return book;
    }

    void Select(std::initializer_list<CGXRange> ranges) { m_owner.ranges.assign(ranges); }

    static std::vector<int32_t> Orders(const COrderBookInterest::CPriceLocators& locators)
    {
        std::vector<int32_t> orders;
        for (const CPriceLocator& locator : locators)
            orders.push_back(locator.GetOrderId().Get());
        return orders;
    }

    // The object's items of a context menu: id, text and whether greyed.
    static std::vector<std::tuple<uint32_t, std::wstring, bool>> ObjectItems(const CStandardWindowsMenuManager& manager)
    {
        platform::Menu menu;
        platform::MenuItem cut;
        cut.id = 57635;
        menu.AppendItem(std::move(cut));
        manager.PrepareMenu(menu, MenuItemEnabled);
        std::vector<std::tuple<uint32_t, std::wstring, bool>> items;
        for (int i = 0; i < menu.GetItemCount() && menu.GetItem(i).id != 57635; ++i)
            items.emplace_back(menu.GetItem(i).id, menu.GetItem(i).text, menu.GetItem(i).grayed);
        return items;
    }

    // The grid views' cell menu as the manager leaves it (submenus left out).
    static std::vector<std::tuple<uint32_t, std::wstring, bool>> CellMenuItems(const CStandardWindowsMenuManager& manager)
    {
        const std::unique_ptr<platform::Menu> menu = grouptest::LoadProgramCellMenu(manager);
        std::vector<std::tuple<uint32_t, std::wstring, bool>> items;
        for (int i = 0; menu && i < menu->GetItemCount(); ++i)
            if (!menu->GetItem(i).submenu)
                items.emplace_back(menu->GetItem(i).id, menu->GetItem(i).text, menu->GetItem(i).grayed);
        return items;
    }

    BookOwnerFake m_owner;
    BookMenuHandlers m_menus;
    BookBulkCommands m_bulk;
    int32_t m_link = 0;
    std::vector<std::unique_ptr<COrderBookInterest>> m_books;
    IPriceMenuHandlerMaker* m_menusBefore = nullptr;
    IBulkPriceCommandMaker* m_bulkBefore = nullptr;
};
}

TEST_F(OrderBookTest, CellsNameTheLivePricesTheyShow)
{
    COrderBookInterest& book = MakeBook();
    ASSERT_EQ(Cell(1, 1), L"A10");
    ASSERT_EQ(Cell(2, 1), L"Bravo");
    EXPECT_EQ(book.GetTypeId(), kInstrumentGroupInterestId);
    EXPECT_TRUE(book.UsesInstrumentColour());
    EXPECT_GE(m_owner.drawn, 1);
    // The design look is never put on a window's book (it would blank the
    // cells); the live look is.
    book.ApplyBaseStyle(false);
    EXPECT_EQ(Cell(1, 2), L"250");
    struct Case
    {
        ROWCOL row;
        ROWCOL col;
        int32_t order; // 0: none
    };
    const Case cases[] = {
        {1, 2, 1}, {1, 3, 2}, {1, 4, 1}, {2, 4, 3}, {2, 3, 0}, {2, 2, 3}, {1, 1, 1},
        // The header row, a line without an instrument, past the fields.
        {0, 2, 0}, {3, 2, 0}, {1, 5, 0}, {40, 2, 0},
    };
    for (const Case& c : cases)
    {
        const auto price = book.GetPriceAt(c.row, c.col);
        EXPECT_EQ(price ? price->GetPriceLocator().GetOrderId().Get() : 0, c.order) << c.row << "/" << c.col;
    }
    // A price gone from the registry, or whose deletion is pending, is not
    // named any more although the line still shows it.
    const CPriceLocator ask = book.GetPriceAt(1, 3)->GetPriceLocator();
    ASSERT_TRUE(Registry().Remove(ask));
    EXPECT_EQ(book.GetPriceAt(1, 3), nullptr);
    Registry().Find(book.GetPriceAt(1, 2)->GetPriceLocator())->SetState(ZQS_FIRM | ZQS_DELETE_PENDING);
    EXPECT_EQ(book.GetPriceAt(1, 2), nullptr);
    m_grid.SetCurrentCell(2, 2);
    ASSERT_NE(book.GetPriceAtCurrentCell(), nullptr);
    EXPECT_EQ(book.GetPriceAtCurrentCell()->GetPriceLocator().GetOrderId().Get(), 3);
}

TEST_F(OrderBookTest, SelectionsCollectEachPriceOnceInCommandOrder)
{
    COrderBookInterest& book = MakeBook();
    struct Case
    {
        const char* name;
        CGXRangeList ranges;
        std::optional<std::pair<ROWCOL, ROWCOL>> current;
        std::vector<int32_t> orders;
        COrderBookInterest::CPriceColumns columns;
    };
    const std::vector<Case> cases = {
        {"a two-sided cell alone", {CGXRange(1, 4)}, std::nullopt, {1, 2}, {{1, {4}}, {2, {4}}}},
        {"one price reached through two cells",
         {CGXRange(1, 2, 1, 4), CGXRange(1, 2)},
         std::nullopt,
         {1, 2},
         {{1, {2, 4}}, {2, {3, 4}}}},
        {"nothing selected: the current cell", {}, std::make_pair(2u, 4u), {3}, {{3, {4}}}},
        {"whole rows: instruments in order, bids first", {CGXRange::Rows(1, 2)}, std::nullopt, {1, 2, 3},
         {{1, {1, 2, 4}}, {2, {1, 3, 4}}, {3, {1, 2, 4}}}},
        {"the asks column and the bids column", {CGXRange(1, 3, 2, 3), CGXRange(1, 2, 2, 2)}, std::nullopt,
         {1, 2, 3}, {{1, {2}}, {2, {3}}, {3, {2}}}},
        {"beyond the grid: clipped", {CGXRange(2, 2, 900, 900)}, std::nullopt, {3}, {{3, {2, 4}}}},
        {"no prices there", {CGXRange(3, 1, 5, 4)}, std::nullopt, {}, {}},
        {"nothing selected and no current cell", {}, std::nullopt, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_owner.ranges = c.ranges;
        m_grid.SetCurrentCell(gridmodel::kInvalidRowCol, gridmodel::kInvalidRowCol);
        if (c.current)
            m_grid.SetCurrentCell(c.current->first, c.current->second);
        EXPECT_EQ(Orders(book.GetSelectedPriceLocators()), c.orders);
        COrderBookInterest::CPriceColumns columns;
        book.GetSelectedPriceColumns(columns);
        EXPECT_EQ(columns, c.columns);
    }

    // The functor sees every selected price once, in price-locator order.
    Select({CGXRange::Rows(1, 2), CGXRange(1, 4)});
    std::vector<int32_t> seen;
    book.UpdateSelectedPrices([&seen](const CZQRecord& record) {
        seen.push_back(record.GetPriceLocator().GetOrderId().Get());
    });
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3}));
    try
    {
        book.UpdateSelectedPrices({});
        ADD_FAILURE() << "an unbound functor was taken";
    }
    catch (const kx::_std_exception<std::invalid_argument>& error)
    {
        EXPECT_EQ(GetExceptionMessage(error),
                  L"COrderBookInterest::UpdateSelectedPrices was called with an unbound functor");
    }
}

TEST_F(OrderBookTest, TheMenuOffersTheHandlersItemsOrTheCommandsForSeveralPrices)
{
    // Instrument 10 permits firm, indicative and withheld prices; its state
    // allows order entry.
    auto& tree = Database().GetInstrumentProperties().GetOwnTree();
    InstrumentProperties::CRecordList records;
    ASSERT_TRUE(tree.CollectRecords(records));
    for (auto& record : records)
        if (record->Locator == CInstLocator(10, 0, 0, 0, 0))
        {
            record->SectionMask |= InstrumentProperties::CorePropertyFlags;
            record->AllowedPriceStates = ZQS_FIRM | ZQS_INDICATIVE | ZQS_WITHHELD;
        }
    ASSERT_TRUE(tree.Rebuild(records));
    auto& states = const_cast<CInstrumentStateCollection&>(Database().GetInstrumentStates());
    states.SetInstrumentStatus(CInstLocator(10, 0, 0, 0, 0), 0x1, L"Open");

    COrderBookInterest& book = MakeBook();
    // None and one selected price: the handler's items.
    Select({CGXRange(3, 2)});
    CStandardWindowsMenuManager none;
    EXPECT_TRUE(book.AddSelectionMenuItems(none, false));
    Select({CGXRange(1, 3)});
    CStandardWindowsMenuManager one;
    EXPECT_TRUE(book.AddSelectionMenuItems(one, true));
    EXPECT_EQ(m_menus.calls, (std::vector<std::string>{"append", "menu 2 2"}));
    EXPECT_TRUE(ObjectItems(one).empty());

    using Item = std::tuple<uint32_t, std::wstring, bool>;
    struct Case
    {
        const char* name;
        uint32_t secondState;
        bool restricted;
        std::vector<Item> items;
    };
    // The items stand where the grid views' cell menu keeps them, each once
    // (0: a separator).
    const std::vector<Case> cases = {
        {"every price firm: firm greyed",
         ZQS_FIRM,
         false,
         {Item{32880, L"Delete Order", false}, Item{0, L"", false}, Item{32887, L"Firm Order", true},
          Item{32888, L"Make Order Indicative", false}, Item{32886, L"Withhold Order", false}}},
        {"one withheld: every change",
         ZQS_WITHHELD,
         false,
         {Item{32880, L"Delete Order", false}, Item{0, L"", false}, Item{32887, L"Firm Order", false},
          Item{32888, L"Make Order Indicative", false}, Item{32886, L"Withhold Order", false}}},
        {"a stop order clears what the firm bid allowed",
         ZQS_STOP_ORDER,
         false,
         {Item{32880, L"Delete Order", false}, Item{0, L"", false}, Item{32887, L"Firm Order", true},
          Item{32888, L"Make Order Indicative", true}, Item{32886, L"Withhold Order", false}}},
        {"restricted: nothing", ZQS_FIRM, true, {}},
    };
    Select({CGXRange(1, 4)});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Registry().Find(book.GetPriceAt(1, 3)->GetPriceLocator())->SetState(c.secondState);
        m_menus.calls.clear();
        CStandardWindowsMenuManager several;
        EXPECT_FALSE(book.AddSelectionMenuItems(several, c.restricted));
        EXPECT_EQ(CellMenuItems(several), c.items);
        EXPECT_TRUE(m_menus.calls.empty());
    }

    // Without order entry in the instrument's state nothing becomes firm.
    states.SetInstrumentStatus(CInstLocator(10, 0, 0, 0, 0), 0x2, L"Trading only");
    Registry().Find(book.GetPriceAt(1, 3)->GetPriceLocator())->SetState(ZQS_WITHHELD);
    EXPECT_EQ(PriceStateChangeScan(*m_session, book.GetSelectedPriceLocators()),
              (CPriceStateChanges{false, true, true}));
}

TEST_F(OrderBookTest, CommandsGoToTheSelectedPricesAsTheirKindAsks)
{
    COrderBookInterest& book = MakeBook();
    m_link = 10;
    std::vector<std::string> groupCommands;
    SetGroupInstrumentCommandRunner([&groupCommands](CInstrumentGroupInterest&, const CCellMessage& message, ROWCOL,
                                                     ROWCOL, gridmodel::CGXGridCore*, const CInstLocator& fallback) {
        groupCommands.push_back(std::to_string(message.commandId) + " on " +
                                std::to_string(fallback.GetInstrumentId()));
        return true;
    });
    struct Case
    {
        const char* name;
        CGXRangeList selection;
        std::pair<ROWCOL, ROWCOL> current;
        uint32_t command;
        bool design;
        bool answer;
        std::vector<std::string> handled;
        std::vector<std::string> bulk; // "kind: orders"
        std::vector<std::string> group;
    };
    const std::vector<Case> cases = {
        {"delete both sides of a two-sided cell", {CGXRange(1, 4)}, {1, 4}, 32880, false, true, {}, {"delete: 1 2"}, {}},
        {"firm", {CGXRange(1, 2, 2, 3)}, {1, 2}, 32887, false, true, {}, {"state 1: 1 2 3"}, {}},
        {"make indicative", {CGXRange(1, 4)}, {1, 4}, 32888, false, true, {}, {"state 2: 1 2"}, {}},
        {"withhold", {CGXRange(1, 4)}, {1, 4}, 32886, false, true, {}, {"state 8: 1 2"}, {}},
        {"an update acts on the current cell's bid only", {CGXRange(1, 4)}, {1, 4}, 32879, false, true,
         {"32879 1 1"}, {}, {}},
        {"the activation acts on the current cell", {CGXRange(1, 2, 2, 2)}, {2, 2}, UINT32_MAX, false, true,
         {"4294967295 3 1"}, {}, {}},
        {"a current-cell command on a cell without a price", {CGXRange(1, 4)}, {3, 3}, 32878, false, false, {}, {}, {}},
        {"another command goes to every selected price", {CGXRange(1, 4)}, {1, 4}, 33013, false, true,
         {"33013 1 1", "33013 2 2"}, {}, {}},
        {"one price: its own command, even a bulk one", {CGXRange(1, 2)}, {1, 2}, 32880, false, true,
         {"32880 1 1"}, {}, {}},
        {"a typed digit on a two-sided cell: entry on the bid, an update of the ask", {CGXRange(1, 4)}, {1, 4},
         65562, false, true, {"65562 1 1", "32879 2 2"}, {}, {}},
        {"a typed digit over two cells does nothing", {CGXRange(1, 2, 1, 3)}, {1, 2}, 65563, false, false, {}, {}, {}},
        {"a typed digit over two ranges does nothing", {CGXRange(1, 2), CGXRange(2, 2)}, {1, 2}, 65573, false, false,
         {}, {}, {}},
        {"no price: the group's own command on the linked instrument", {CGXRange(3, 2)}, {3, 2}, 33013, false, true,
         {}, {}, {"33013 on 10"}},
        {"the flag set", {CGXRange(1, 4)}, {1, 4}, 32880, true, false, {}, {}, {}},
        {"the cell activation message", {CGXRange(1, 4)}, {1, 4}, 33034, false, false, {}, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_menus.calls.clear();
        m_bulk.made.clear();
        groupCommands.clear();
        m_owner.ranges = c.selection;
        m_grid.SetCurrentCell(c.current.first, c.current.second);
        CCellMessage message;
        message.commandId = c.command;
        message.design = c.design;
        EXPECT_EQ(book.HandleCellMessage(message, c.current.first - 1, c.current.second - 1, &m_grid), c.answer);
        EXPECT_EQ(m_menus.calls, c.handled);
        std::vector<std::string> bulk;
        for (const auto& made : m_bulk.made)
        {
            std::string text = made.kind + ":";
            for (const int32_t order : made.orders)
                text += " " + std::to_string(order);
            bulk.push_back(text);
            EXPECT_EQ(made.executedWith, std::optional<void*>(m_owner.parent));
        }
        EXPECT_EQ(bulk, c.bulk);
        EXPECT_EQ(groupCommands, c.group);
    }

    // A price that left the registry after it was selected is skipped.
    m_menus.calls.clear();
    Select({CGXRange(1, 4)});
    ASSERT_TRUE(Registry().Remove(book.GetPriceAt(1, 2)->GetPriceLocator()));
    CCellMessage other;
    other.commandId = 33013;
    EXPECT_TRUE(book.HandleCellMessage(other, 0, 3, &m_grid));
    EXPECT_EQ(m_menus.calls, (std::vector<std::string>{"33013 2 2"}));
}

// The account disconnects while the first selected price's command runs
// (its modal entry dialog): the commands stop there, rather than reach the
// next price through the session that went.
TEST_F(OrderBookTest, ADisconnectDuringOnePricesCommandEndsTheCommandsOfTheSelection)
{
    COrderBookInterest& book = MakeBook();
    Select({CGXRange(1, 4)});
    m_grid.SetCurrentCell(1, 4);
    m_menus.onExecute = [this] {
        m_menus.onExecute = nullptr;
        m_session.reset();
    };
    CCellMessage message;
    message.commandId = 33013;
    book.HandleCellMessage(message, 0, 3, &m_grid);
    EXPECT_EQ(m_menus.calls, (std::vector<std::string>{"33013 1 1"}));
}

TEST_F(OrderBookTest, RegistersOnceAndRoutesByTheLinkedInstrument)
{
    COrderBookInterest& book = MakeBook();
    struct Case
    {
        int32_t link;
        uint32_t instrument;
        bool accepted;
    };
    // Link 0: the group's members (10 and 11); else the linked id only.
    const Case cases[] = {{0, 10, true}, {0, 11, true}, {0, 12, false}, {12, 12, true}, {12, 10, false}};
    for (const Case& c : cases)
    {
        m_link = c.link;
        EXPECT_EQ(book.AcceptsLocator(CInstLocator(c.instrument, 0, 0, 0, 0)), c.accepted)
            << c.link << "/" << c.instrument;
    }

    book.OnPlaced();
    EXPECT_TRUE(book.IsBookRegistered());
    EXPECT_TRUE(book.IsRegistered());
    EXPECT_TRUE(GetScrollInterestRegistry().IsActive(&book));
    book.Register();
    book.OnRemoved();
    EXPECT_FALSE(book.IsBookRegistered());
    EXPECT_FALSE(GetScrollInterestRegistry().IsActive(&book));
    book.OnPlaced();
    const CBaseScrollInterest* gone = &book;
    m_books.clear();
    EXPECT_FALSE(GetScrollInterestRegistry().IsActive(gone));

    // A copy is a plain group object.
    COrderBookInterest& second = MakeBook();
    const std::unique_ptr<CGridDispObj> copy = second.Clone();
    EXPECT_EQ(copy->GetTypeId(), kInstrumentGroupInterestId);
    EXPECT_EQ(dynamic_cast<COrderBookInterest*>(copy.get()), nullptr);
    EXPECT_NE(dynamic_cast<CInstrumentGroupInterest*>(copy.get()), nullptr);
}

TEST_F(OrderBookTest, ColumnWidthsAreKeptOrFittedToTheColumnsText)
{
    class Widths : public IOrderBookColumnWidths
    {
    public:
        bool GetWidth(size_t index, int32_t& width) const override
        {
            const auto found = kept.find(index);
            if (found == kept.end())
                return false;
            width = found->second;
            return true;
        }
        void SetWidth(size_t index, int32_t width) override { kept[index] = width; }
        std::map<size_t, int32_t> kept;
    };
    COrderBookInterest& book = MakeBook();
    m_grid.SetColWidth(1, 1, 90);
    m_grid.SetColWidth(2, 2, 40);
    m_grid.HideCols(4, 4);
    Widths saved;
    book.SaveColumnWidths(saved);
    EXPECT_EQ(saved.kept, (std::map<size_t, int32_t>{{0, 90}, {1, 40}, {2, m_grid.GetDefaultColWidth()}, {3, 0}}));

    // The name column keeps its width; the others fit their widest text,
    // the header's included; a fitted column is shown again.
    m_grid.SetValueRange(CGXRange(0, 3), L"Ask price of the book");
    Widths fitting;
    fitting.kept = {{0, 77}};
    book.FitColumnWidths(fitting);
    EXPECT_EQ(m_grid.GetColWidth(1), 77);
    EXPECT_EQ(m_grid.GetColWidth(2), m_grid.CalcCellSize(1, 2).first);
    EXPECT_EQ(m_grid.GetColWidth(3), m_grid.CalcCellSize(0, 3).first);
    EXPECT_GT(m_grid.GetColWidth(3), m_grid.CalcCellSize(1, 3).first);
    EXPECT_FALSE(m_grid.IsColHidden(4));
    EXPECT_GT(m_grid.GetColWidth(4), 0);
    // A kept width of 0 leaves its column hidden.
    Widths zero;
    zero.kept = {{1, 0}};
    m_grid.HideCols(2, 2);
    book.FitColumnWidths(zero);
    EXPECT_TRUE(m_grid.IsColHidden(2));
}

namespace
{
class BookWidths : public IOrderBookColumnWidths
{
public:
    bool GetWidth(size_t, int32_t&) const override { return false; }
    void SetWidth(size_t, int32_t) override {}
};

class OrderBookScreenTest : public OrderBookTest
{
protected:
    OrderBookScreenTest()
    {
        m_view = new gui::CGXGridView(&m_window);
        CExcelStyleGridSetup().RegisterControls(*m_view);
        m_view->SetRowCount(12, gridmodel::kUpdateNone);
        m_view->SetColCount(4, gridmodel::kUpdateNone);
        m_view->SetDefaultRowHeight(20, gridmodel::kUpdateNone);
        m_window.resize(420, 200);
        m_view->resize(420, 200);
        m_view->SyncLayout();
        m_window.show();
    }
    ~OrderBookScreenTest() override { m_books.clear(); }

    QWidget m_window;
    gui::CGXGridView* m_view = nullptr;
};
}

TEST_F(OrderBookScreenTest, ABookOnAGridShowsItsLevelsInFittedColumns)
{
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 249, 4);
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kBidSide, 248, 5);
    AddPrice(CInstLocator(10, 0, 0, 0, 0), kAskSide, 262, 6);
    const wchar_t* captions[] = {L"Instrument", L"Bid", L"Ask", L"Best of either side"};
    for (ROWCOL col = 1; col <= 4; ++col)
        m_view->SetValueRange(CGXRange(0, col), captions[col - 1]);
    m_books.push_back(std::make_unique<COrderBookInterest>(
        &m_context, &m_owner, m_view, kConnector,
        Database().GetInstCollection().GetInstrumentGroups().FindGroup(GroupGuid()), BookFields(), 3, 5, &m_link));
    COrderBookInterest& book = *m_books.back();
    book.OnPlaced();
    book.Update();
    book.FitColumnWidths(BookWidths{});
    m_view->SelectRange(CGXRange(1, 2, 2, 3));
    m_view->SyncLayout();
    testsupport::ProcessEvents();

    // Three levels of A10 paired bid by ask, then Bravo's bid.
    const std::vector<std::vector<std::wstring>> lines = {
        {L"250", L"260"}, {L"249", L"262"}, {L"248", L""}, {L"99", L""}};
    for (ROWCOL row = 1; row <= lines.size(); ++row)
    {
        EXPECT_EQ(m_view->GetValueRowCol(row, 2), lines[row - 1][0]) << row;
        EXPECT_EQ(m_view->GetValueRowCol(row, 3), lines[row - 1][1]) << row;
    }
    m_owner.ranges = m_view->GetParam()->GetRangeList();
    std::vector<int32_t> selected = Orders(book.GetSelectedPriceLocators());
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<int32_t>{1, 2, 4, 6}));
    EXPECT_EQ(m_view->GetColWidth(4), m_view->CalcCellSize(0, 4).first);
    EXPECT_FALSE(testsupport::GrabToPng(m_window, "order_book").empty());
    book.OnRemoved();
}
