#include <cerrno>

#include <QLabel>

#include <gtest/gtest.h>

#include "platform/gui/Dialog.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/edits/EditColour.h"
#include "ui/lists/ListItemMover.h"
#include "ui/edits/TimedNotifyEdit.h"
#include "ui/WindowException.h"
#include "ui/dialogs/ZQWaitDlg.h"

namespace
{
class SmallControlsTest : public ::testing::Test
{
protected:
    void SetUp() override { testsupport::EnsureGuiApplication(); }
};

TEST(WindowExceptionTest, MessagesByKindWithDescriptionAndCode)
{
    EXPECT_EQ(std::wstring(CWindowException(0, L"Cannot insert ListCtrl item for pair list", 1400).GetMessage()),
              L"General Exception Cannot insert ListCtrl item for pair list Last Error - 1400");
    errno = 0;
    const CWindowException creation(1);
    EXPECT_EQ(std::wstring(creation.GetMessage()), L"Unable to create the window");
    errno = ENOENT;
    const CWindowException withErrno(1, L"");
    EXPECT_EQ(withErrno.GetLastError(), static_cast<uint32_t>(ENOENT));
    EXPECT_EQ(std::wstring(withErrno.GetMessage()), L"Unable to create the window Last Error - " + std::to_wstring(ENOENT));
    EXPECT_EQ(std::wstring(CWindowException(2, L"x", 5).GetMessage()), L"");
    const CWindowException copy(withErrno);
    EXPECT_EQ(std::wstring(copy.GetMessage()), std::wstring(withErrno.GetMessage()));
    EXPECT_EQ(GetExceptionMessage(copy), std::wstring(withErrno.GetMessage()));
}

// A list of rows "0".."n-1" with the given rows selected.
void Fill(gui::CListCtrl& list, int rows, std::initializer_list<int> selected)
{
    list.SetExtendedStyle(gui::LVS_EX_CHECKBOXES);
    list.InsertColumn(0, gui::LVCOLUMN{gui::LVCF_TEXT, 0, 50, L"Name", 0, 0});
    list.InsertColumn(1, gui::LVCOLUMN{gui::LVCF_TEXT, 0, 50, L"Other", 1, 1});
    for (int row = 0; row < rows; ++row)
    {
        list.InsertItem(gui::LVIF_TEXT | gui::LVIF_PARAM, row, std::to_wstring(row), 0, 0, -1, 100 + row);
        list.SetItemText(row, 1, L"o" + std::to_wstring(row));
    }
    for (int row : selected)
        list.SetItemState(row, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
}

std::wstring Order(const gui::CListCtrl& list)
{
    std::wstring order;
    for (int row = 0; row < list.GetItemCount(); ++row)
        order += list.GetItemText(row, 0);
    return order;
}

std::wstring Selected(const gui::CListCtrl& list)
{
    std::wstring rows;
    for (int row = list.GetNextItem(-1, gui::LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, gui::LVNI_SELECTED))
        rows += std::to_wstring(row);
    return rows;
}

TEST_F(SmallControlsTest, TheItemMoverMovesSelectedRows)
{
    struct Case
    {
        int rows;
        std::initializer_list<int> selected;
        int operation;
        const wchar_t* order;
        const wchar_t* selectedAfter;
    };
    const Case cases[] = {
        {4, {0, 1}, CListItemMover::Up, L"0123", L"01"},
        {4, {0, 2}, CListItemMover::Up, L"0213", L"01"},
        {4, {3}, CListItemMover::Down, L"0123", L"3"},
        {4, {1, 2}, CListItemMover::Down, L"0312", L"23"},
        {5, {1, 3}, CListItemMover::Top, L"13024", L"01"},
        {5, {1, 3}, CListItemMover::Bottom, L"02413", L"34"},
        {7, {1, 4, 6}, CListItemMover::Together, L"0146235", L"123"},
        {4, {1}, 9, L"0123", L"1"},
    };
    for (const Case& c : cases)
    {
        gui::CListCtrl list;
        Fill(list, c.rows, c.selected);
        CListItemMover(list).Execute(c.operation);
        EXPECT_EQ(Order(list), c.order) << c.operation;
        EXPECT_EQ(Selected(list), c.selectedAfter) << c.operation;
        // Each row keeps its other texts and its item data.
        for (int row = 0; row < list.GetItemCount(); ++row)
        {
            const int original = std::stoi(list.GetItemText(row, 0));
            EXPECT_EQ(list.GetItemText(row, 1), L"o" + std::to_wstring(original));
            EXPECT_EQ(list.GetItemData(row), 100 + original);
        }
    }
}

TEST_F(SmallControlsTest, AMovedRowKeepsItsCheckMark)
{
    gui::CListCtrl list;
    Fill(list, 3, {2});
    list.SetCheck(2, true);
    CListItemMover(list).Execute(CListItemMover::Top);
    EXPECT_EQ(Order(list), L"201");
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_FALSE(list.GetCheck(1));
    EXPECT_FALSE(list.GetCheck(2));
}

TEST_F(SmallControlsTest, TimedNotifyEditTellsItsOwnerOnceAfterTheLastKey)
{
    testsupport::FakeMonotonicClock clock;
    testsupport::PumpedWindowLoop loop(clock);
    std::vector<uint32_t> told;
    CTimedNotifyEdit edit([&](uint32_t message) { told.push_back(message); }, 0x8123, 500, loop);
    for (const char* text : {"1", "12", "12.", "12.5", "12.50"})
    {
        edit.setText(QString::fromLatin1(text));
        clock.Advance(100);
        loop.Pump();
    }
    EXPECT_TRUE(told.empty());
    // The last key came at 400 ms; the notice is due at 900 ms.
    clock.Advance(399);
    loop.Pump();
    EXPECT_TRUE(told.empty());
    clock.Advance(1);
    loop.Pump();
    EXPECT_EQ(told, (std::vector<uint32_t>{0x8123}));
    EXPECT_FALSE(edit.IsTimerRunning());
    clock.Advance(5000);
    loop.Pump();
    EXPECT_EQ(told.size(), 1u);
}

TEST_F(SmallControlsTest, ColouredEditPaintsWithItsColoursPerState)
{
    CEditColour edit(gui::RGB(255, 255, 200), gui::RGB(0, 0, 128));
    edit.resize(120, 24);
    gui::COLORREF text = 0;
    EXPECT_EQ(edit.CtlColor(false, text), gui::RGB(255, 255, 200));
    EXPECT_EQ(text, gui::RGB(0, 0, 128));
    EXPECT_EQ(edit.SetBackgroundColour(gui::RGB(10, 200, 30)), gui::RGB(255, 255, 200));
    EXPECT_EQ(edit.grab().toImage().pixelColor(60, 12), QColor(10, 200, 30));
    edit.SetReadOnlyBackgroundColour(gui::RGB(90, 90, 90));
    edit.SetReadOnlyTextColour(gui::RGB(1, 2, 3));
    edit.setReadOnly(true);
    EXPECT_TRUE(edit.IsShownReadOnly());
    EXPECT_EQ(edit.CtlColor(true, text), gui::RGB(90, 90, 90));
    EXPECT_EQ(text, gui::RGB(1, 2, 3));
    EXPECT_EQ(edit.grab().toImage().pixelColor(60, 12), QColor(90, 90, 90));
    edit.setText(QStringLiteral("read only"));
    EXPECT_FALSE(testsupport::GrabToPng(edit, "ui_edit_colour_read_only").empty());
}

TEST_F(SmallControlsTest, WaitWindowShowsItsMessageCaptionAndIcon)
{
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    CZQWaitDlg wait(L"Processing server actions. Please wait...", L"Processing, please wait",
                    CZQWaitDlg::kServerActionsIcon);
    ASSERT_TRUE(wait.Create());
    wait.show();
    EXPECT_EQ(wait.GetWindowText(), L"Processing, please wait");
    auto* message = qobject_cast<QLabel*>(wait.GetDlgItem(CZQWaitDlg::kMessageId));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Processing server actions. Please wait..."));
    auto* icon = qobject_cast<QLabel*>(wait.GetDlgItem(CZQWaitDlg::kIconId));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    EXPECT_FALSE(testsupport::GrabToPng(wait, "ui_wait_dialog").empty());
    wait.SetMessage(L"5000 of 12000 done");
    EXPECT_EQ(message->text(), QStringLiteral("5000 of 12000 done"));
    EXPECT_EQ(LoadStringResource(2011), L".ru8vws");
    EXPECT_EQ(LoadStringResource(999999), L"");
    platform::SetResourcePackage(nullptr);
}
}
