#include "ui/lists/SortedListCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cwctype>

#include "tests/support/gui/GuiTest.h"
#include "ui/lists/SelectColumns.h"

namespace
{
// Columns of the tests, interned in this order.
const CFieldName kName(L"Name");
const CFieldName kPrice(L"Price");
const CFieldName kSide(L"Side");
const CFieldName kVenue(L"Venue");

class CTestItem : public CSortedListCtrl::CItem
{
public:
    CTestItem(CSortedListCtrl& owner, int id, const std::wstring& name) : CItem(owner), id(id)
    {
        SetDefaultText(name);
    }
    bool IsSameItem(const CItem& other) const override
    {
        auto* item = dynamic_cast<const CTestItem*>(&other);
        return item && item->id == id;
    }
    bool FillCell(const CFieldName& column) override
    {
        ++ensured;
        if (column == kVenue && lazyVenue && !FindCell(kVenue))
        {
            SetCell(kVenue, L"V" + std::to_wstring(id));
            return true;
        }
        return false;
    }
    int id;
    int ensured = 0;
    bool lazyVenue = false;
};

class SortedListCtrlTest : public ::testing::Test
{
protected:
    testsupport::CGuiApplication gui;

    std::shared_ptr<CTestItem> Make(int id, const std::wstring& name, const wchar_t* price = nullptr)
    {
        auto item = std::make_shared<CTestItem>(list, id, name);
        if (price)
            item->SetCell(kPrice, price);
        return item;
    }
    // The ids in list order; each row's item must be the list's item there.
    std::vector<int> Ids()
    {
        std::vector<int> ids;
        for (int i = 0; i < list.GetItemListCount(); ++i)
        {
            auto* item = static_cast<CTestItem*>(list.GetItem(i).get());
            ids.push_back(item->id);
            if (list.HasWindow())
            {
                EXPECT_EQ(list.GetItemData(i), reinterpret_cast<intptr_t>(item));
                EXPECT_EQ(list.GetItemText(i, 0), item->GetDefaultText());
            }
        }
        if (list.HasWindow())
            EXPECT_EQ(list.GetItemCount(), list.GetItemListCount());
        return ids;
    }
    void ClickHeading(const std::wstring& column)
    {
        QHeaderView* header = list.header();
        const int index = list.FindColumn(column);
        ASSERT_GE(index, 0);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(index) + 5, header->height() / 2));
    }

    CSortedListCtrl list{L"Name", L"", 0};
};

using IdList = std::vector<int>;

TEST_F(SortedListCtrlTest, HeadingClicksSortAndReverse)
{
    list.PreSubclassWindow();
    list.resize(400, 200);
    list.show();
    list.AddItem(Make(1, L"beta", L"3"), false);
    list.AddItem(Make(2, L"Alpha", L"1"), false);
    list.AddItem(Make(3, L"gamma", L"2"), false);
    EXPECT_EQ(Ids(), (IdList{2, 1, 3}));
    std::wstring column;
    bool ascending = false;

    // The first click on the default column of a new list sorts it descending.
    ClickHeading(L"Name");
    list.GetSortColumn(column, ascending);
    EXPECT_EQ(column, L"Name");
    EXPECT_FALSE(ascending);
    EXPECT_EQ(Ids(), (IdList{3, 1, 2}));
    ClickHeading(L"Name");
    EXPECT_EQ(Ids(), (IdList{2, 1, 3}));
    // Another column sorts ascending by its cells; then it reverses.
    ClickHeading(L"Price");
    list.GetSortColumn(column, ascending);
    EXPECT_EQ(column, L"Price");
    EXPECT_TRUE(ascending);
    EXPECT_EQ(Ids(), (IdList{2, 3, 1}));
    ClickHeading(L"Price");
    EXPECT_EQ(Ids(), (IdList{1, 3, 2}));
    // Added items go to their place in the current order.
    list.AddItem(Make(4, L"delta", L"25"), true);
    EXPECT_EQ(Ids(), (IdList{1, 4, 3, 2}));
    EXPECT_FALSE(testsupport::GrabToPng(list, "ui_sorted_list").empty());
}

TEST_F(SortedListCtrlTest, EqualItemsKeepTheirOrderAndTheNewestGoesFirst)
{
    for (bool window : {false, true})
    {
        SCOPED_TRACE(window);
        CSortedListCtrl local(L"Name", L"", 0);
        if (window)
            local.PreSubclassWindow();
        for (int id = 1; id <= 3; ++id)
        {
            auto item = std::make_shared<CTestItem>(local, id, L"same");
            item->SetCell(kPrice, std::to_wstring(id % 2));
            local.AddItem(item, false);
        }
        auto ids = [&] {
            std::vector<int> out;
            for (const auto& item : local.GetItems())
                out.push_back(static_cast<CTestItem*>(item.get())->id);
            return out;
        };
        EXPECT_EQ(ids(), (IdList{3, 2, 1}));
        // Sorting by another column and back keeps equal items in order.
        local.SetSortColumn(kPrice, true);
        EXPECT_EQ(ids(), (IdList{2, 3, 1}));
        local.SetSortColumn(kPrice, false);
        EXPECT_EQ(ids(), (IdList{3, 1, 2}));
        local.SetSortColumn(kName, true);
        EXPECT_EQ(ids(), (IdList{3, 1, 2}));
    }
}

TEST_F(SortedListCtrlTest, ItemsWithoutACellComeFirstAscendingAndLastDescending)
{
    list.PreSubclassWindow();
    list.AddItem(Make(1, L"a", L"b"), false);
    list.AddItem(Make(2, L"b"), false);
    list.AddItem(Make(3, L"c", L"A"), false);
    list.SetSortColumn(kPrice, true);
    EXPECT_EQ(Ids(), (IdList{2, 3, 1}));
    list.SetSortColumn(kPrice, false);
    EXPECT_EQ(Ids(), (IdList{1, 3, 2}));
    // A registered comparer replaces the cells' comparison for its column.
    list.RegisterSortKey(L"Price", [](const CSortedListCtrl::CItem* a, const CSortedListCtrl::CItem* b) {
        return static_cast<const CTestItem*>(a)->id > static_cast<const CTestItem*>(b)->id;
    });
    list.SetSortColumn(kPrice, true);
    EXPECT_EQ(Ids(), (IdList{3, 2, 1}));
}

TEST_F(SortedListCtrlTest, SortingAskesItemsForTheCellOfTheSortColumn)
{
    list.PreSubclassWindow();
    for (int id : {2, 1, 3})
    {
        auto item = Make(id, L"n" + std::to_wstring(id));
        item->lazyVenue = true;
        list.AddItem(item, false);
    }
    EXPECT_EQ(list.FindColumn(L"Venue"), -1);
    list.SetSortColumn(kVenue, false);
    EXPECT_EQ(Ids(), (IdList{3, 2, 1}));
    ASSERT_GE(list.FindColumn(L"Venue"), 0);
    EXPECT_EQ(list.GetItemText(0, list.FindColumn(L"Venue")), L"V3");
}

TEST_F(SortedListCtrlTest, BatchesFillAnEmptyListOrJoinTheRows)
{
    for (bool window : {false, true})
    {
        SCOPED_TRACE(window);
        CSortedListCtrl local(L"Name", L"", 0);
        if (window)
            local.PreSubclassWindow();
        auto batch = [&](std::vector<std::pair<int, const wchar_t*>> entries) {
            CSortedListCtrl::ItemList items;
            for (auto [id, name] : entries)
                items.push_back(std::make_shared<CTestItem>(local, id, name));
            return items;
        };
        auto ids = [&] {
            std::vector<int> out;
            for (int i = 0; i < local.GetItemListCount(); ++i)
            {
                out.push_back(static_cast<CTestItem*>(local.GetItem(i).get())->id);
                if (window)
                    EXPECT_EQ(local.GetItemData(i), reinterpret_cast<intptr_t>(local.GetItem(i).get()));
            }
            return out;
        };
        CSortedListCtrl::ItemList first = batch({{1, L"c"}, {2, L"a"}, {3, L"b"}, {4, L"a"}});
        local.AddItems(first);
        EXPECT_TRUE(first.empty());
        EXPECT_EQ(ids(), (IdList{2, 4, 3, 1}));
        CSortedListCtrl::ItemList second = batch({{5, L"b"}, {6, L"0"}});
        local.AddItems(second);
        // With a window the batch's rows join at the top before the stable
        // sort; without one the batch follows the old items.
        EXPECT_EQ(ids(), window ? (IdList{6, 2, 4, 5, 3, 1}) : (IdList{6, 2, 4, 3, 5, 1}));
    }
}

TEST_F(SortedListCtrlTest, UpdateRemoveAndLookUpGoByTheSameRecord)
{
    list.PreSubclassWindow();
    list.AddItem(Make(1, L"a"), false);
    list.AddItem(Make(2, L"b"), false);
    EXPECT_FALSE(list.UpdateItem(Make(9, L"z")));
    EXPECT_EQ(list.GetItemListCount(), 2);
    EXPECT_TRUE(list.UpdateItem(Make(1, L"c")));
    EXPECT_EQ(Ids(), (IdList{2, 1}));
    EXPECT_EQ(list.GetItemText(1, 0), L"c");
    EXPECT_EQ(list.FindItem(*Make(1, L"")), 1);
    EXPECT_FALSE(list.RemoveItem(Make(9, L"z")));
    EXPECT_TRUE(list.RemoveItem(Make(2, L"")));
    EXPECT_EQ(Ids(), (IdList{1}));
    EXPECT_EQ(list.GetItem(-1), nullptr);
    EXPECT_EQ(list.GetItem(1), nullptr);
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    list.SelectItem(0);
    EXPECT_EQ(list.GetSelectedIndex(), 0);
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(list.GetItemListCount(), 0);
}

TEST_F(SortedListCtrlTest, FormatsAndRowColours)
{
    list.PreSubclassWindow();
    list.AddItem(Make(1, L"a", L"1"), false);
    EXPECT_FALSE(list.SetColumnFormat(L"Name", gui::LVCFMT_RIGHT));
    EXPECT_FALSE(list.SetColumnFormat(L"Missing", gui::LVCFMT_RIGHT));
    EXPECT_TRUE(list.SetColumnFormat(L"Price", gui::LVCFMT_RIGHT));
    gui::LVCOLUMN column;
    list.GetColumn(0, column);
    EXPECT_EQ(column.fmt, gui::LVCFMT_LEFT);
    list.GetColumn(list.FindColumn(L"Price"), column);
    EXPECT_EQ(column.fmt, gui::LVCFMT_RIGHT);

    list.SetColours(1, 2, 3, 4);
    auto item = list.GetItem(0);
    for (int row : {0, 1, 2, 5})
        for (bool selected : {false, true})
        {
            gui::NMLVCUSTOMDRAW draw;
            draw.row = row;
            draw.selected = selected;
            EXPECT_EQ(item->OnCustomDraw(list, draw), gui::CDRF_DODEFAULT);
            EXPECT_EQ(draw.clrText, row % 2 == 0 ? 1u : 3u);
            EXPECT_EQ(draw.clrTextBk, row % 2 == 0 ? 2u : 4u);
        }
}

TEST_F(SortedListCtrlTest, CopiedRowsCarryImageTextsBeforeTheirCells)
{
    CSortedListCtrl priced(L"Name", L"Kind", 0);
    priced.PreSubclassWindow();
    auto add = [&](int id, const wchar_t* name, const wchar_t* side) {
        auto item = std::make_shared<CTestItem>(priced, id, name);
        item->SetDefaultImageText(L"K" + std::to_wstring(id));
        item->SetCell(kSide, side, 1, L"img", L"Marker");
        item->SetCell(kPrice, L"1" + std::to_wstring(id));
        priced.AddItem(item, false);
    };
    add(1, L"a", L"Buy");
    add(2, L"b", L"Sell");
    add(3, L"c", L"Buy");
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    // Nothing selected: nothing copied, the clipboard as it was.
    EXPECT_FALSE(priced.CopyToClipboard(true));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("untouched"));

    priced.SelectItem(0);
    priced.SelectItem(2);
    ASSERT_TRUE(priced.CopyToClipboard(true));
    EXPECT_EQ(QApplication::clipboard()->text().toStdWString(),
              L"Kind\tName\tPrice\tMarker\tSide\r\nK1\ta\t11\timg\tBuy\r\nK3\tc\t13\timg\tBuy");
    // Hidden columns are not copied.
    priced.SetColumnVisible(kSide, false, 50);
    std::wstring text;
    ASSERT_TRUE(priced.GetListText(text, false));
    EXPECT_EQ(text, L"Kind\tName\tPrice\r\nK1\ta\t11\r\nK2\tb\t12\r\nK3\tc\t13");
}

TEST_F(SortedListCtrlTest, HiddenColumnsKeepTheirCellsAndTheirPlaceInTheLayout)
{
    list.PreSubclassWindow();
    auto a = Make(1, L"a", L"10");
    a->SetCell(kSide, L"Buy");
    list.AddItem(a, false);
    list.AddItem(Make(2, L"b", L"20"), false);
    list.SetColumnWidth(list.FindColumn(L"Price"), 70);

    list.SetColumnVisible(kPrice, false, 50);
    EXPECT_EQ(list.FindColumn(L"Price"), -1);
    ASSERT_NE(list.GetItem(0)->FindCell(kPrice), nullptr);
    CKXListCtrl::ColumnLayout layout;
    ASSERT_TRUE(list.GetColumnLayout(layout));
    ASSERT_EQ(layout.size(), 3u);
    EXPECT_EQ(layout[0].first, L"Name");
    EXPECT_EQ(layout[1].first, L"Side");
    EXPECT_EQ(layout[2], (std::pair<std::wstring, int>{L"Price", 0}));

    // Shown again: the cells come back without the items being refilled.
    list.SetColumnVisible(kPrice, true, 50);
    const int price = list.FindColumn(L"Price");
    ASSERT_GE(price, 0);
    EXPECT_EQ(list.GetItemText(0, price), L"10");
    EXPECT_EQ(list.GetItemText(1, price), L"20");
    // A column no item has a cell for is added empty.
    list.SetColumnVisible(kVenue, false, 50);
    list.SetColumnVisible(kVenue, true, 50);
    EXPECT_GE(list.FindColumn(L"Venue"), 0);

    // A saved layout: the pair of width 0 is neither added nor ordered and
    // hides its column; the default column stays though the layout leaves
    // it out.
    CSortedListCtrl restored(L"Name", L"", 0);
    restored.PreSubclassWindow();
    auto b = std::make_shared<CTestItem>(restored, 1, L"x");
    b->SetCell(kPrice, L"5");
    b->SetCell(kSide, L"Sell");
    restored.AddItem(b, false);
    restored.RestoreColumnLayout({{L"Side", 60}, {L"Price", 0}});
    EXPECT_GE(restored.FindColumn(L"Name"), 0);
    EXPECT_EQ(restored.FindColumn(L"Price"), -1);
    EXPECT_EQ(restored.GetColumnWidth(restored.FindColumn(L"Side")), 60);
    EXPECT_FALSE(*restored.GetVisibilityTable().at(kPrice));
    CKXListCtrl::ColumnLayout after;
    ASSERT_TRUE(restored.GetColumnLayout(after));
    EXPECT_EQ(after.back(), (std::pair<std::wstring, int>{L"Price", 0}));
}

TEST_F(SortedListCtrlTest, TheChooserListsColumnsInRegistryOrderAndCancelChangesNothing)
{
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    list.PreSubclassWindow();
    auto item = Make(1, L"a");
    // Cells made in another order than the names were interned.
    item->SetCell(kVenue, L"X");
    item->SetCell(kPrice, L"1");
    list.AddItem(item, false);
    list.SetColumnVisible(kSide, false, 50);
    // Display order differs from the registry's too.
    list.SetColumnOrderArray({0, 2, 1});

    std::vector<std::wstring> lines;
    std::vector<int> checks;
    QTimer::singleShot(0, [&] {
        auto* chooser = dynamic_cast<CSelectColumns*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        gui::CCheckListBox& box = chooser->GetList();
        for (int i = 0; i < box.GetCount(); ++i)
        {
            lines.push_back(box.GetText(i));
            checks.push_back(box.GetCheck(i));
        }
        EXPECT_FALSE(testsupport::GrabToPng(*chooser, "ui_select_columns").empty());
        box.SetCheck(0, 0);
        chooser->SendCommand(gui::IDCANCEL, gui::BN_CLICKED);
    });
    list.ChooseColumns(nullptr);
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"Price", L"Side", L"Venue"}));
    EXPECT_EQ(checks, (std::vector<int>{1, 0, 1}));
    EXPECT_GE(list.FindColumn(L"Price"), 0);

    QTimer::singleShot(0, [&] {
        auto* chooser = dynamic_cast<CSelectColumns*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        chooser->GetList().SetCheck(0, 0);
        chooser->GetList().SetCheck(1, 1);
        chooser->SendCommand(gui::IDOK, gui::BN_CLICKED);
    });
    list.ChooseColumns(nullptr);
    EXPECT_EQ(list.FindColumn(L"Price"), -1);
    EXPECT_GE(list.FindColumn(L"Side"), 0);
    EXPECT_GE(list.FindColumn(L"Venue"), 0);
}
}

namespace
{
// An item that takes edits of its price cell when they are numbers.
class CEditableItem : public CTestItem
{
public:
    using CTestItem::CTestItem;
    bool CanEditCell(const CFieldName& column) const override { return column == kPrice; }
    bool EditCell(const CFieldName& column, const std::wstring& text) override
    {
        edits.push_back(text);
        return column == kPrice && !text.empty() && std::iswdigit(text[0]);
    }
    std::vector<std::wstring> edits;
};
}

TEST_F(SortedListCtrlTest, ACellIsEditedInPlaceWhenItsItemTakesTheText)
{
    list.PreSubclassWindow();
    auto editable = std::make_shared<CEditableItem>(list, 1, L"a");
    editable->SetCell(kPrice, L"10");
    list.AddItem(editable, false);
    list.resize(300, 120);
    list.show();
    const int price = list.FindColumn(L"Price");
    ASSERT_GT(price, 0);

    // The name column takes no edit.
    EXPECT_FALSE(list.BeginCellEdit(0, 0));
    EXPECT_EQ(list.GetCellEditor(), nullptr);

    // Typed and confirmed with Enter: the item takes it and the cell shows it.
    const QPoint cell = list.visualRect(list.Model()->index(0, price)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, cell);
    auto* editor = qobject_cast<QLineEdit*>(list.GetCellEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QString("10"));
    editor->setText("12");
    testsupport::GrabToPng(list, "ui_sorted_list_cell_edit");
    QTest::keyClick(editor, Qt::Key_Return);
    testsupport::ProcessEvents();
    EXPECT_EQ(list.GetCellEditor(), nullptr);
    EXPECT_EQ(editable->edits, std::vector<std::wstring>{L"12"});
    EXPECT_EQ(list.GetItemText(0, price), L"12");

    // Refused: the cell keeps its text. Escape: the item hears nothing.
    ASSERT_TRUE(list.BeginCellEdit(0, price));
    editor = qobject_cast<QLineEdit*>(list.GetCellEditor());
    editor->setText("x");
    QTest::keyClick(editor, Qt::Key_Return);
    testsupport::ProcessEvents();
    EXPECT_EQ(list.GetItemText(0, price), L"12");
    ASSERT_TRUE(list.BeginCellEdit(0, price));
    QTest::keyClick(list.GetCellEditor(), Qt::Key_Escape);
    testsupport::ProcessEvents();
    EXPECT_EQ(editable->edits, (std::vector<std::wstring>{L"12", L"x"}));
}
