#include "ui/lists/KXListCtrl.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "platform/gui/Dialog.h"
#include "ui/lists/ColumnControl.h"
#include "ui/controls/KXMemDC.h"
#include "ui/lists/KxCustomListItem.h"
#include "tests/support/WorkCost.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
class KXListCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override { testsupport::EnsureGuiApplication(); }

    static std::vector<std::wstring> DisplayedKeys(const CKXListCtrl& list)
    {
        CKXListCtrl::ColumnLayout layout;
        EXPECT_TRUE(list.GetColumnLayout(layout));
        std::vector<std::wstring> keys;
        for (const auto& [key, width] : layout)
            keys.push_back(key);
        return keys;
    }
};

TEST(ColumnControlTest, RemovingAColumnRenumbersTheLaterOnes)
{
    CColumnControl columns;
    EXPECT_EQ(columns.AddColumn(L"A"), 0);
    EXPECT_EQ(columns.AddColumn(L"B"), 1);
    EXPECT_EQ(columns.AddColumn(L"C"), 2);
    EXPECT_EQ(columns.AddColumn(L"B"), 1);
    EXPECT_TRUE(columns.RemoveColumn(1));
    EXPECT_EQ(columns.FindColumn(L"A"), 0);
    EXPECT_EQ(columns.FindColumn(L"C"), 1);
    EXPECT_EQ(columns.FindColumn(L"B"), -1);
    EXPECT_EQ(*columns.GetColumnKey(1), L"C");
    EXPECT_EQ(columns.GetColumnKey(2), nullptr);
    EXPECT_EQ(columns.GetCount(), 2);
    EXPECT_FALSE(columns.RemoveColumn(2));
    EXPECT_FALSE(columns.RemoveColumn(-1));
}

TEST_F(KXListCtrlTest, AColumnAddedAgainReturnsToItsRememberedPlaceAndWidth)
{
    CKXListCtrl list;
    for (const wchar_t* key : {L"A", L"B", L"X", L"C"})
        list.AddColumn(key, gui::LVCFMT_LEFT, 40);
    list.SetColumnWidth(list.FindColumn(L"X"), 77);
    // Deleted and added again with nothing in between: same place, same width.
    ASSERT_TRUE(list.DeleteColumn(list.FindColumn(L"X")));
    EXPECT_EQ(list.AddColumn(L"X", gui::LVCFMT_LEFT, 10), 3);
    EXPECT_EQ(DisplayedKeys(list), (std::vector<std::wstring>{L"A", L"B", L"X", L"C"}));
    EXPECT_EQ(list.GetColumnWidth(list.FindColumn(L"X")), 77);

    // X goes, C is dragged to the front: X comes back third, after C and A.
    ASSERT_TRUE(list.DeleteColumn(list.FindColumn(L"X")));
    QHeaderView* header = list.header();
    header->moveSection(header->visualIndex(list.FindColumn(L"C")), 0);
    EXPECT_EQ(DisplayedKeys(list), (std::vector<std::wstring>{L"C", L"A", L"B"}));
    list.AddColumn(L"X", gui::LVCFMT_LEFT, 10);
    EXPECT_EQ(DisplayedKeys(list), (std::vector<std::wstring>{L"C", L"A", L"X", L"B"}));

    // A key that is a column already gets no second column.
    EXPECT_EQ(list.AddColumn(L"A"), -1);
    EXPECT_EQ(list.GetColumnCount(), 4);
    // Forgotten layouts put a returning column at the end.
    ASSERT_TRUE(list.DeleteColumn(list.FindColumn(L"X")));
    list.ClearRememberedLayout();
    list.AddColumn(L"X", gui::LVCFMT_LEFT, 10);
    EXPECT_EQ(DisplayedKeys(list), (std::vector<std::wstring>{L"C", L"A", L"B", L"X"}));
    EXPECT_EQ(list.GetColumnWidth(list.FindColumn(L"X")), 10);
}

TEST_F(KXListCtrlTest, ColumnsThatCameAndWentCostNothingLaterWhateverTheirNumber)
{
    // A list whose columns follow what strangers send (a chat room's
    // attribute names) sees ever new keys come and go for as long as it is
    // open: what it remembers of their layout stays bounded, so adding a
    // column later costs the same whatever came before.
    const auto cycle = [](int keys) {
        CKXListCtrl list;
        list.AddColumn(L"From", gui::LVCFMT_LEFT, 40);
        return testsupport::CostOf(
            [&] {
                for (int i = 0; i < keys; ++i)
                {
                    const std::wstring key = L"name" + std::to_wstring(i);
                    list.AddColumn(key, gui::LVCFMT_LEFT, 30);
                    list.DeleteColumn(list.FindColumn(key));
                }
            },
            1);
    };
    const double ratio = testsupport::CostRatioOfSizes(cycle, 1000, 8000);
    RecordProperty("ratio", std::to_string(ratio));
    EXPECT_LT(ratio, 20.0);

    // Past the bound, the columns that went longest ago are forgotten: a
    // column that went after the others, and columns taken out all at once
    // to be made again (a refill), still come back where they were.
    const auto comeAndGo = [](CKXListCtrl& list, int first, int count) {
        for (int i = first; i < first + count; ++i)
        {
            const std::wstring key = L"name" + std::to_wstring(i);
            list.AddColumn(key, gui::LVCFMT_LEFT, 30);
            list.DeleteColumn(list.FindColumn(key));
        }
    };
    CKXListCtrl list;
    for (const wchar_t* key : {L"A", L"X", L"B"})
        list.AddColumn(key, gui::LVCFMT_LEFT, 40);
    list.SetColumnWidth(list.FindColumn(L"X"), 66);
    comeAndGo(list, 0, 300);
    ASSERT_TRUE(list.DeleteColumn(list.FindColumn(L"X")));
    comeAndGo(list, 300, 1);
    list.AddColumn(L"X", gui::LVCFMT_LEFT, 10);
    EXPECT_EQ(DisplayedKeys(list), (std::vector<std::wstring>{L"A", L"X", L"B"}));
    EXPECT_EQ(list.GetColumnWidth(list.FindColumn(L"X")), 66);

    QHeaderView* header = list.header();
    header->moveSection(header->visualIndex(list.FindColumn(L"B")), 0);
    list.SetColumnWidth(list.FindColumn(L"B"), 70);
    comeAndGo(list, 400, 300);
    list.DeleteAllColumns();
    for (const wchar_t* key : {L"A", L"X", L"B"})
        list.AddColumn(key, gui::LVCFMT_LEFT, 10);
    EXPECT_EQ(DisplayedKeys(list), (std::vector<std::wstring>{L"B", L"A", L"X"}));
    EXPECT_EQ(list.GetColumnWidth(list.FindColumn(L"B")), 70);
}

TEST_F(KXListCtrlTest, ValuesMakeTheirColumnsAndRowsMakeTheFirstColumn)
{
    CKXListCtrl list;
    EXPECT_EQ(list.InsertItem(gui::LVIF_TEXT | gui::LVIF_PARAM, 0, L"EUR", 0, 0, -1, 11, L"Currency"), 0);
    EXPECT_EQ(list.GetColumnCount(), 1);
    EXPECT_EQ(list.FindColumn(L"Currency"), 0);
    for (int row = 1; row < 4; ++row)
        list.InsertItem(gui::LVIF_TEXT | gui::LVIF_PARAM, row, L"R" + std::to_wstring(row), 0, 0, -1, 10 + row,
                        L"ignored");
    ASSERT_TRUE(list.SetItemInColumn(3, gui::LVIF_TEXT, L"1.25", 0, 0, 0, 0, L"Bid"));
    EXPECT_EQ(list.FindColumn(L"Bid"), 1);
    EXPECT_EQ(list.GetItemText(3, 1), L"1.25");
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list.GetItemText(row, 1), L"");
    // An existing key is written into its own column.
    ASSERT_TRUE(list.SetItemInColumn(0, gui::LVIF_TEXT, L"1.10", 0, 0, 0, 0, L"Bid"));
    EXPECT_EQ(list.GetColumnCount(), 2);
    EXPECT_EQ(list.FindItemByData(13), 3);
    EXPECT_EQ(list.FindItemByData(99), -1);
    EXPECT_FALSE(list.SetItemInColumn(9, gui::LVIF_TEXT, L"x", 0, 0, 0, 0, L"Bid"));

    // Removing the column at index 1 of three renumbers the third.
    list.AddColumn(L"Ask");
    ASSERT_TRUE(list.DeleteColumn(1));
    EXPECT_EQ(list.FindColumn(L"Ask"), 1);
    EXPECT_EQ(list.FindColumn(L"Bid"), -1);
    list.DeleteAllColumns();
    EXPECT_EQ(list.GetColumnCount(), 0);
    EXPECT_EQ(list.FindColumn(L"Currency"), -1);
    EXPECT_TRUE(list.AutoSizeColumns());
}

TEST_F(KXListCtrlTest, AutoSizedColumnsFitRowsOutOfViewAndShowOneLinePerRow)
{
    CKXListCtrl list;
    list.AddColumn(L"Value", gui::LVCFMT_LEFT, 40);
    for (int row = 0; row < 40; ++row)
        list.InsertItem(row, L"r" + std::to_wstring(row));
    const std::wstring longest = L"a text far wider than the others, in the last row";
    list.SetItemText(39, 0, longest);
    list.SetItemText(0, 0, L"first\nsecond");
    list.resize(120, 60); // the last row is far out of view
    testsupport::ProcessEvents();
    ASSERT_TRUE(list.AutoSizeColumns());
    EXPECT_GE(list.GetColumnWidth(0), list.fontMetrics().horizontalAdvance(QString::fromStdWString(longest)));
    // A line break in a cell shows as a blank, the row keeping one line's height.
    EXPECT_EQ(list.sizeHintForIndex(list.model()->index(0, 0)).height(),
              list.sizeHintForIndex(list.model()->index(1, 0)).height());
    EXPECT_EQ(list.GetItemText(0, 0), L"first\nsecond");
}

TEST_F(KXListCtrlTest, SelectedRowsAreCopiedWithTheirHeadingLine)
{
    CKXListCtrl list;
    list.AddColumn(L"Instrument", gui::LVCFMT_LEFT, 80);
    list.AddColumn(L"Price", gui::LVCFMT_RIGHT, 50);
    for (int row = 0; row < 3; ++row)
    {
        list.InsertItem(row, L"I" + std::to_wstring(row));
        list.SetItemText(row, 1, std::to_wstring(100 + row));
    }
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    std::wstring text;
    EXPECT_FALSE(list.GetListText(text, false));
    EXPECT_FALSE(list.CopyToClipboard(true));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("untouched"));

    ASSERT_TRUE(list.SelectItem(0));
    ASSERT_TRUE(list.SelectItem(2));
    ASSERT_TRUE(list.CopyToClipboard(true));
    EXPECT_EQ(QApplication::clipboard()->text().toStdWString(), L"Instrument\tPrice\r\nI0\t100\r\nI2\t102");
    ASSERT_TRUE(list.GetListText(text, false));
    EXPECT_EQ(text, L"Instrument\tPrice\r\nI0\t100\r\nI1\t101\r\nI2\t102");
    list.show();
    EXPECT_FALSE(testsupport::GrabToPng(list, "ui_kx_list").empty());
}

class CRedRow : public CKxCustomListItem
{
public:
    long OnCustomDraw(CKXListCtrl&, gui::NMLVCUSTOMDRAW& draw) override
    {
        draw.clrTextBk = gui::RGB(200, 0, 0);
        draw.backgroundSet = true;
        ++calls;
        return 0;
    }
    int calls = 0;
};

TEST_F(KXListCtrlTest, CustomDrawingAsksEachRowsItemForItsColours)
{
    CKXListCtrl list;
    EXPECT_NE(list.GetExtendedStyle() & gui::LVS_EX_DOUBLEBUFFER, 0u);
    list.AddColumn(L"Name", gui::LVCFMT_LEFT, 100);
    CRedRow red;
    list.InsertItem(gui::LVIF_TEXT | gui::LVIF_PARAM, 0, L"red", 0, 0, -1, reinterpret_cast<intptr_t>(&red));
    list.InsertItem(0 + 1, L"plain");
    list.resize(200, 100);
    list.SetCustomDraw(true);
    const QImage on = list.viewport()->grab().toImage();
    EXPECT_GT(red.calls, 0);
    const QRect first = list.visualRect(list.Model()->index(0, 0));
    EXPECT_EQ(on.pixelColor(first.left() + 90, first.center().y()), QColor(200, 0, 0));
    list.SetCustomDraw(false);
    const QImage off = list.viewport()->grab().toImage();
    EXPECT_NE(off.pixelColor(first.left() + 90, first.center().y()), QColor(200, 0, 0));
}

TEST_F(KXListCtrlTest, DialogItemFunctionsAnswerFalseForMissingChildren)
{
    QWidget parent;
    auto* edit = new QLineEdit(&parent);
    gui::SetDlgCtrlID(edit, 1001);
    edit->setGeometry(12, 34, 56, 20);
    QWidget* found = nullptr;
    EXPECT_TRUE(GetDlgItemPtr(&parent, 1001, found));
    EXPECT_EQ(found, edit);
    EXPECT_FALSE(GetDlgItemPtr(&parent, 1002, found));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(EnableDlgItem(&parent, 1001, false));
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_TRUE(ShowDlgItem(&parent, 1001, false));
    EXPECT_TRUE(edit->isHidden());
    EXPECT_TRUE(SetDlgItemTextChecked(&parent, 1001, L"A&B"));
    EXPECT_EQ(edit->text(), QStringLiteral("A&B"));
    gui::RECT rect;
    EXPECT_TRUE(GetDlgItemRect(&parent, 1001, rect));
    EXPECT_EQ(rect, (gui::RECT{12, 34, 68, 54}));
    for (bool missing : {!EnableDlgItem(&parent, 7, true), !ShowDlgItem(&parent, 7, true),
                         !SetDlgItemTextChecked(&parent, 7, L"x"), !FocusDlgItem(&parent, 7),
                         !GetDlgItemRect(&parent, 7, rect)})
        EXPECT_TRUE(missing);
    EXPECT_EQ(ForceForegroundWindow(&parent), 1);
    std::wstring text = L"Smith & Sons && Co";
    EscapeAmpersands(text);
    EXPECT_EQ(text, L"Smith && Sons &&&& Co");
}

// A window of its own brought forward while a window of the program stays on
// top is kept above that window (it becomes its transient); beside a plain
// window it stays a window of its own.
TEST_F(KXListCtrlTest, AWindowBroughtForwardOverAnAlwaysOnTopWindowStaysAboveIt)
{
    for (const bool onTop : {true, false})
    {
        QWidget main;
        main.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        main.show();
        // Whichever window is active meanwhile (the dialog that was just
        // closed was).
        QWidget accounts;
        accounts.show();
        accounts.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&accounts)) << onTop;
        ForceForegroundWindow(&accounts);
        ASSERT_NE(accounts.windowHandle(), nullptr);
        EXPECT_EQ(accounts.windowHandle()->transientParent(), onTop ? main.windowHandle() : nullptr) << onTop;
    }
}

TEST_F(KXListCtrlTest, MemoryPaintingLandsAtTheTargetsOwnCoordinates)
{
    QImage target(40, 40, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        painter.setBackground(QBrush(QColor(0, 0, 255)));
        {
            CKXMemDC memory(&painter, gui::RECT{10, 20, 30, 30});
            // Nothing drawn on the target until the memory painter goes.
            EXPECT_EQ(target.pixelColor(10, 20), QColor(Qt::white));
            memory.fillRect(QRect(12, 22, 2, 2), QColor(255, 0, 0));
        }
    }
    EXPECT_EQ(target.pixelColor(12, 22), QColor(255, 0, 0));
    EXPECT_EQ(target.pixelColor(10, 20), QColor(0, 0, 255));
    EXPECT_EQ(target.pixelColor(29, 29), QColor(0, 0, 255));
    EXPECT_EQ(target.pixelColor(30, 30), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(9, 20), QColor(Qt::white));
    EXPECT_EQ(GetComCtl32Level(), 7);
    EXPECT_TRUE(IsComCtl32AtLeast580());
    EXPECT_EQ(CallSHAutoComplete(nullptr, SHACF_FILESYSTEM), E_UNEXPECTED);
    QLineEdit edit;
    EXPECT_EQ(CallSHAutoComplete(&edit, SHACF_FILESYSTEM), S_OK);
    EXPECT_NE(edit.completer(), nullptr);
}
}
