#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/gui/Dialog.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/lists/CheckListBoxEx.h"
#include "ui/lists/KXListCtrl.h"
#include "ui/lists/KxColouredListItem.h"
#include "ui/lists/ListViewUtils.h"

namespace
{
// A dialog that records the notifications of its controls.
class CRecordingDialog : public gui::CDialog
{
public:
    CRecordingDialog() : gui::CDialog(0) {}
    bool OnCommand(int id, int code) override
    {
        commands.emplace_back(id, code);
        return true;
    }
    std::vector<std::pair<int, int>> commands;
};

class CheckListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list = new CCheckListBoxEx(&dialog);
        gui::SetDlgCtrlID(list, 1275);
        list->setGeometry(0, 0, 200, 150);
        dialog.resize(200, 150);
        QObject::connect(list, &gui::CCheckListBox::Notify, [this](const gui::NMHDR* header) {
            ASSERT_EQ(header->code, CCheckListBoxEx2::CLBN_CHECKCHANGE_NOTIFY);
            const auto* note = reinterpret_cast<const CCheckListBoxEx2::NMCLBCHECKCHANGE*>(header);
            notes.emplace_back(note->indices, note->indices + note->count);
        });
    }
    gui::POINT CheckBoxOf(int index)
    {
        gui::RECT r;
        EXPECT_EQ(list->GetItemRect(index, r), 0);
        return gui::POINT{r.left + 5, (r.top + r.bottom) / 2};
    }

    testsupport::CGuiApplication gui;
    CRecordingDialog dialog;
    CCheckListBoxEx* list = nullptr;
    std::vector<std::vector<int32_t>> notes;
};

TEST_F(CheckListTest, SpaceOnASelectionChangesEveryEnabledSelectedItem)
{
    list->ModifyStyle(0, gui::LBS_EXTENDEDSEL);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(list->AddItem(L"Item " + std::to_wstring(i), 1 << i, 1));
    list->Enable(2, false);
    for (int i : {0, 1, 2})
        list->SetSel(i, true);
    list->SetCaretIndex(1);
    dialog.show();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(list->GetCheck(0), 0);
    EXPECT_EQ(list->GetCheck(1), 0);
    EXPECT_EQ(list->GetCheck(2), 1);
    EXPECT_EQ(list->GetCheck(3), 1);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(dialog.commands, (std::vector<std::pair<int, int>>{{1275, gui::CLBN_CHKCHANGE}}));
    EXPECT_EQ(list->GetCheckedDataMask(), uintptr_t{4 | 8});
    // A click in the check box of an unselected item changes that item alone.
    notes.clear();
    const gui::POINT box = CheckBoxOf(3);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(box.x, box.y));
    EXPECT_EQ(list->GetCheck(3), 0);
    EXPECT_EQ(list->GetCheck(0), 0);
    EXPECT_EQ(notes, (std::vector<std::vector<int32_t>>{{3}}));
    // A disabled item's check box does nothing.
    const gui::POINT disabled = CheckBoxOf(2);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(disabled.x, disabled.y));
    EXPECT_EQ(list->GetCheck(2), 1);
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "ui_check_list").empty());
}

TEST_F(CheckListTest, TheExtentFollowsTheWidestItem)
{
    const QFontMetrics metrics(list->font());
    auto width = [&](const char* text) { return metrics.horizontalAdvance(QString::fromLatin1(text)) + 20; };
    list->AddString(L"short");
    list->AddString(L"the widest of them all");
    list->AddString(L"medium length");
    EXPECT_EQ(list->GetHorizontalExtent(), width("the widest of them all"));
    list->DeleteString(1);
    EXPECT_EQ(list->GetHorizontalExtent(), width("medium length"));
    EXPECT_EQ(list->GetItemWidths().size(), 2u);

    // Suspended, nothing is measured; resuming measures every item.
    list->SuspendExtentUpdates();
    list->InsertString(0, L"a much much longer text than the others");
    EXPECT_EQ(list->GetHorizontalExtent(), width("medium length"));
    list->ResumeExtentUpdates();
    EXPECT_EQ(list->GetHorizontalExtent(), width("a much much longer text than the others"));
    EXPECT_EQ(list->GetItemWidths().size(), 3u);
    // A reset forgets every width.
    list->ResetContent();
    EXPECT_TRUE(list->GetItemWidths().empty());
    EXPECT_EQ(list->GetHorizontalExtent(), 0);
    list->AddString(L"short");
    EXPECT_EQ(list->GetHorizontalExtent(), width("short"));
    // A delete of a string the list does not hold changes nothing.
    EXPECT_EQ(list->DeleteString(5), gui::LB_ERR);
    EXPECT_EQ(list->GetItemWidths().size(), 1u);
}

TEST_F(CheckListTest, TabStopsInDialogUnitsMeasureTabbedTexts)
{
    list->ModifyStyle(0, gui::LBS_USETABSTOPS);
    list->AddString(L"a\tb\tc");
    ASSERT_TRUE(list->SetTabStops({40, 80}));
    const QFontMetrics metrics(list->font());
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int average = (letters / 26 + 1) / 2;
    // "c" starts at the second stop.
    EXPECT_EQ(list->GetWidest(), (average * 80 + 2) / 4 + metrics.horizontalAdvance(QStringLiteral("c")) + 20);
    // Past the first stop a tab moves on to the second.
    const int stop40 = (average * 40 + 2) / 4;
    QString head;
    for (char c = 'a'; metrics.horizontalAdvance(head) <= stop40; c = c == 'z' ? 'a' : c + 1)
        head += QChar(c);
    ASSERT_LT(metrics.horizontalAdvance(head), (average * 80 + 2) / 4);
    list->AddString(head.toStdWString() + L"\ty");
    EXPECT_EQ(list->GetItemWidths()[1], (average * 80 + 2) / 4 + metrics.horizontalAdvance(QStringLiteral("y")) + 20);
}

TEST(ColouredListItemTest, EveryCellOfTheRowTakesTheRowsColours)
{
    testsupport::EnsureGuiApplication();
    CKXListCtrl list;
    CKxColouredListItem item(gui::RGB(1, 2, 3), gui::RGB(4, 5, 6));
    struct Stage
    {
        uint32_t stage;
        long answer;
        bool coloured;
    };
    for (const Stage& s : {Stage{gui::CDDS_PREPAINT, gui::CDRF_NOTIFYSUBITEMDRAW, false},
                           Stage{gui::CDDS_ITEMPREPAINT, gui::CDRF_NOTIFYSUBITEMDRAW, false},
                           Stage{gui::CDDS_ITEMPREPAINT | gui::CDDS_SUBITEM, gui::CDRF_DODEFAULT, true},
                           Stage{0x2 /* post-paint */, gui::CDRF_DODEFAULT, false}})
    {
        gui::NMLVCUSTOMDRAW draw;
        draw.dwDrawStage = s.stage;
        EXPECT_EQ(item.OnCustomDraw(list, draw), s.answer);
        EXPECT_EQ(draw.textSet && draw.clrText == gui::RGB(1, 2, 3) && draw.clrTextBk == gui::RGB(4, 5, 6), s.coloured);
    }
    CKxColouredListItem plain;
    EXPECT_EQ(plain.GetTextColour(), 0u);
    EXPECT_EQ(plain.GetBackgroundColour(), 0xFFFFFFu);

    // Painted, both cells of the row stand on the row's background.
    list.AddColumn(L"A", gui::LVCFMT_LEFT, 60);
    list.AddColumn(L"B", gui::LVCFMT_LEFT, 60);
    list.InsertItem(gui::LVIF_TEXT | gui::LVIF_PARAM, 0, L"x", 0, 0, -1, reinterpret_cast<intptr_t>(&item));
    list.resize(150, 60);
    list.SetCustomDraw(true);
    const QImage image = list.viewport()->grab().toImage();
    const QRect row = list.visualRect(list.Model()->index(0, 1));
    EXPECT_EQ(image.pixelColor(row.right() - 2, row.center().y()), QColor(4, 5, 6));
}

class ListViewUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list = new CKXListCtrl(&parent);
        list->AddColumn(L"Name", gui::LVCFMT_LEFT, 60);
        list->AddColumn(L"Size", gui::LVCFMT_LEFT, 40);
        for (int row = 0; row < 6; ++row)
        {
            list->InsertItem(row, L"n" + std::to_wstring(row));
            list->SetItemText(row, 1, std::to_wstring(row * 10));
        }
    }
    std::vector<int> Selected()
    {
        std::vector<int> rows;
        for (int r = list->GetNextItem(-1, gui::LVNI_SELECTED); r >= 0; r = list->GetNextItem(r, gui::LVNI_SELECTED))
            rows.push_back(r);
        return rows;
    }
    testsupport::CGuiApplication gui;
    QWidget parent;
    CKXListCtrl* list = nullptr;
};

TEST_F(ListViewUtilsTest, SelectionsAndTheirText)
{
    std::wstring text;
    EXPECT_EQ(ListSelectionToText(*list, text), -1);
    EXPECT_EQ(text, L"Name\tSize\r\n");
    SelectListItems(*list, {3, 5, 1});
    EXPECT_EQ(Selected(), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(list->GetItemState(1, gui::LVIS_FOCUSED), gui::LVIS_FOCUSED);
    text.clear();
    ListSelectionToText(*list, text);
    EXPECT_EQ(text, L"Name\tSize\r\nn1\t10\r\nn3\t30\r\nn5\t50\r\n");
    DeselectListItems(*list, {3});
    EXPECT_EQ(Selected(), (std::vector<int>{1, 5}));
    ASSERT_TRUE(CopyListSelectionToClipboard(*list, nullptr));
    EXPECT_EQ(QApplication::clipboard()->text().toStdWString(), L"Name\tSize\r\nn1\t10\r\nn5\t50\r\n");
    EXPECT_TRUE(SelectAllListItems(*list));
    EXPECT_EQ(Selected().size(), 6u);
    EXPECT_EQ(list->GetItemState(5, gui::LVIS_FOCUSED), gui::LVIS_FOCUSED);
    DeselectAllListItems(*list);
    EXPECT_TRUE(Selected().empty());

    // Headings are cut to 255 characters.
    gui::LVCOLUMN long_heading;
    long_heading.mask = gui::LVCF_TEXT;
    long_heading.text = std::wstring(300, L'h');
    list->SetColumn(1, long_heading);
    text.clear();
    ListSelectionToText(*list, text);
    EXPECT_EQ(text, L"Name\t" + std::wstring(255, L'h') + L"\r\n");

    EXPECT_TRUE(DeleteAllListItemsAndColumns(*list));
    EXPECT_EQ(GetListColumnCount(*list), 0);
    EXPECT_FALSE(SelectAllListItems(*list));
    text.clear();
    EXPECT_EQ(ListSelectionToText(*list, text), 0);
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(CopyListSelectionToClipboard(*list, nullptr));
    // Sizing a list without columns succeeds and leaves drawing on.
    EXPECT_TRUE(AutoSizeListColumnsToHeader(*list));
    EXPECT_TRUE(list->updatesEnabled());
}

TEST_F(ListViewUtilsTest, ChecksFollowTheSelectionWithoutReenteringTheHandler)
{
    list->SetExtendedStyle(gui::LVS_EX_CHECKBOXES);
    int calls = 0;
    QObject::connect(list, &gui::CListCtrl::Notify, [&](const gui::NMHDR* header) {
        if (header->code != gui::LVN_ITEMCHANGED)
            return;
        ++calls;
        long result = 1;
        OnListItemCheckChanged(*list, *reinterpret_cast<const gui::NMLISTVIEW*>(header), result);
        EXPECT_EQ(result, 0);
    });
    SelectListItems(*list, {0, 2, 4});
    calls = 0;
    // The user ticks row 2: the other selected rows follow, row 2 ends focused.
    list->SetCheck(2, true);
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(list->GetCheck(row), row == 0 || row == 2 || row == 4) << row;
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(list->GetItemState(2, gui::LVIS_FOCUSED), gui::LVIS_FOCUSED);
    EXPECT_GT(calls, 1);
    // A row outside the selection changes alone.
    list->SetCheck(5, true);
    EXPECT_FALSE(list->GetCheck(1));
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2, 4}));
}

TEST_F(ListViewUtilsTest, ColumnSetsAndRowWriters)
{
    CKXListCtrl fresh;
    gui::SetDlgCtrlID(&fresh, 77);
    CRegistryEx::CRegistryNode settings(L"root");
    settings.FindOrCreateNode(L"Lists")->SetIntValue(L"77Size", 123);
    const CListColumnSet columns{{L"Name", L"name", 80}, {L"Size", L"Size", 40}};
    columns.InsertColumns(fresh, &settings, L"Lists");
    ASSERT_EQ(fresh.GetHeaderItemCount(), 2);
    EXPECT_EQ(fresh.GetColumnWidth(0), 80);
    EXPECT_EQ(fresh.GetColumnWidth(1), 123);
    gui::LVCOLUMN heading;
    fresh.GetColumn(1, heading);
    EXPECT_EQ(heading.text, L"Size");
    EXPECT_EQ(columns.FindColumn(L"Size"), 1u);
    EXPECT_THROW(columns.FindColumn(L"size"), kx::_std_exception<std::logic_error>);
    EXPECT_EQ(columns.GetColumn(0).caption, L"Name");
    EXPECT_THROW(columns.GetColumn(2), kx::_std_exception<std::out_of_range>);

    CListRowWriter writer(fresh, columns);
    EXPECT_EQ(writer.BeginRow(), 0);
    EXPECT_TRUE(writer.SetCell(L"Size", L"12"));
    EXPECT_EQ(writer.BeginRow(), 1);
    EXPECT_TRUE(writer.SetCell(L"name", L"b"));
    EXPECT_EQ(fresh.GetItemText(0, 1), L"12");
    EXPECT_EQ(fresh.GetItemText(1, 0), L"b");
    EXPECT_THROW(writer.SetCell(L"Missing", L"x"), kx::_std_exception<std::logic_error>);
    CKXListCtrl empty;
    CListRowWriter noColumns(empty, columns);
    EXPECT_THROW(noColumns.BeginRow(), kx::_std_exception<std::runtime_error>);
}
}
