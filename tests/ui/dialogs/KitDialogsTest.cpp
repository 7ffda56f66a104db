#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/gui/Resources.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/ui/KitFakes.h"
#include "ui/dialogs/EditServerInterestDlg.h"
#include "ui/dialogs/FilterDlg.h"
#include "ui/dialogs/SelectInstGroupDlg.h"
#include "tests/app/DialogScript.h"

namespace
{
class KitDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program's package holds the field list pane's template.
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        auto& london = sessions.Add(3, L"London desk");
        london.companies = {{11, L"beta Bank"}, {12, L"Alpha Capital"}, {13, L"ALPHA CAPITAL"}, {14, L"Gamma"}};
        london.users = {{21, L"Zoe"}, {22, L"Adam"}};
        london.serverFields = {{3, L"Desk"}, {9, L"Region"}};
    }
    void TearDown() override { platform::SetResourcePackage(nullptr); }

    std::vector<std::wstring> Lines(gui::CCheckListBox& list)
    {
        std::vector<std::wstring> lines;
        for (int i = 0; i < list.GetCount(); ++i)
            lines.push_back(list.GetText(i));
        return lines;
    }
    void SelectCriterion(CFilterDlg& dialog, int row)
    {
        dialogscript::ChooseRow(dialog, CFilterDlg::kCriteriaId, row);
    }

    testsupport::CGuiApplication gui;
    testsupport::AnsweringPrompter prompter;
    kitfakes::CSessionMap sessions;
};

TEST_F(KitDialogsTest, FilterCriteriaListTheirValuesWithTheFiltersTicks)
{
    kitfakes::CFilter filter;
    filter.name = L"Mine";
    filter.status.include = 1 | 8;
    filter.company.mine = true;
    filter.company.ids = {12};
    int32_t account = 3;
    CFilterDlg dialog(filter, true, &account, sessions);
    ASSERT_TRUE(dialog.Create());
    QListWidget* criteria = dialog.GetCriteriaList();
    ASSERT_EQ(criteria->count(), 5);
    EXPECT_EQ(criteria->item(3)->text(), QStringLiteral("Trading Agreement"));
    CCheckListBoxEx& values = dialog.GetValuesList();
    EXPECT_EQ(Lines(values), (std::vector<std::wstring>{L"Firm", L"Indicative", L"Reference", L"Withheld",
                                                        L"Stop Order", L"Take Profit"}));
    EXPECT_EQ(values.GetCheck(0), 1);
    EXPECT_EQ(values.GetCheck(3), 1);
    EXPECT_EQ(values.GetCheck(1), 0);
    EXPECT_EQ(gui::GetWindowTextOf(dialog.GetDlgItem(CFilterDlg::kNameId)), L"Mine");

    // Companies alphabetically ignoring case; two names that differ only in
    // case are two companies, each with its line.
    SelectCriterion(dialog, 1);
    EXPECT_EQ(Lines(values), (std::vector<std::wstring>{L"My Company", L"Other Companies", L"Alpha Capital",
                                                        L"ALPHA CAPITAL", L"beta Bank", L"Gamma"}));
    EXPECT_EQ(values.GetItemData(3), 13);
    EXPECT_EQ(values.GetCheck(0), 1);
    EXPECT_EQ(values.GetCheck(2), 1);
    dialog.show();
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "ui_filter_dialog").empty());

    // Ticking "Other Companies" and clearing "My Company" changes the two
    // special choices and leaves the ids.
    gui::RECT box;
    values.GetItemRect(1, box);
    QTest::mouseClick(values.viewport(), Qt::LeftButton, {}, QPoint(box.left + 5, (box.top + box.bottom) / 2));
    values.GetItemRect(0, box);
    QTest::mouseClick(values.viewport(), Qt::LeftButton, {}, QPoint(box.left + 5, (box.top + box.bottom) / 2));
    auto& working = static_cast<kitfakes::CFilter&>(dialog.GetWorkingFilter());
    EXPECT_FALSE(working.company.mine);
    EXPECT_TRUE(working.company.others);
    EXPECT_EQ(working.company.ids, (std::set<int32_t>{12}));
    // Nothing reaches the filter before OK.
    EXPECT_TRUE(filter.company.mine);
    // A line in the third state changes nothing.
    ApplyFilterValue(working.company, 1, 14, 2);
    EXPECT_EQ(working.company.ids, (std::set<int32_t>{12}));

    SelectCriterion(dialog, 2);
    EXPECT_EQ(Lines(values), (std::vector<std::wstring>{L"Me", L"Other Users", L"Zoe", L"Adam"}));
    SelectCriterion(dialog, 4);
    values.SetCheck(1, 1);
    dialog.SendCommand(CFilterDlg::kValuesId, gui::CLBN_CHKCHANGE);
    EXPECT_TRUE(working.allOrNone.no);
    EXPECT_FALSE(working.allOrNone.yes);

    dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    EXPECT_EQ(dialog.result(), gui::IDOK);
    EXPECT_FALSE(filter.company.mine);
    EXPECT_TRUE(filter.company.others);
    EXPECT_TRUE(filter.allOrNone.no);
    EXPECT_EQ(filter.name, L"Mine");
}

TEST_F(KitDialogsTest, FilterNamesMustNotBeBlankAndTheShortFormShowsCompanyAndUser)
{
    kitfakes::CFilter filter;
    filter.name = L"Old";
    filter.status.include = 4;
    filter.credit.yes = true;
    int32_t account = 99;
    CFilterDlg dialog(filter, false, &account, sessions);
    ASSERT_TRUE(dialog.Create());
    QListWidget* criteria = dialog.GetCriteriaList();
    ASSERT_EQ(criteria->count(), 2);
    EXPECT_EQ(criteria->item(0)->text(), QStringLiteral("Company"));
    EXPECT_EQ(criteria->item(1)->text(), QStringLiteral("User"));
    // No session for the account: the fixed values only.
    EXPECT_EQ(Lines(dialog.GetValuesList()), (std::vector<std::wstring>{L"My Company", L"Other Companies"}));

    gui::SetWindowTextOf(dialog.GetDlgItem(CFilterDlg::kNameId), L"   ");
    dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"You must specify a name for the filter.");
    EXPECT_EQ(prompter.asked[0].caption, L"Error");
    EXPECT_EQ(prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONERROR);
    EXPECT_TRUE(dialog.isVisible() || dialog.result() != gui::IDOK);
    EXPECT_EQ(filter.name, L"Old");

    gui::SetWindowTextOf(dialog.GetDlgItem(CFilterDlg::kNameId), L"  New name ");
    dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    EXPECT_EQ(dialog.result(), gui::IDOK);
    EXPECT_EQ(filter.name, L"New name");
    EXPECT_EQ(filter.status.include, 4u);
    EXPECT_TRUE(filter.credit.yes);

    // Cancel leaves the filter as it was.
    CFilterDlg cancelled(filter, true, &account, sessions);
    QTimer::singleShot(0, [&] {
        cancelled.GetValuesList().SetCheck(0, 1);
        cancelled.SendCommand(CFilterDlg::kValuesId, gui::CLBN_CHKCHANGE);
        cancelled.SendCommand(gui::IDCANCEL, gui::BN_CLICKED);
    });
    EXPECT_EQ(cancelled.DoModal(), gui::IDCANCEL);
    EXPECT_EQ(filter.status.include, 4u);
}

TEST_F(KitDialogsTest, TheServerObjectOffersTheSessionsFieldsAndNeedsASessionAndAField)
{
    CInterestFieldList available;
    kitfakes::CChosenFields chosen;
    kitfakes::CFieldListEditor editor(108);
    sessions.Add(7, L"Paris desk").serverFields = {{12, L"Book"}};
    CEditServerInterestDlg dialog(sessions, available, chosen, editor);
    dialog.SetAccountId(3);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(editor.parentWidget(), &dialog);
    EXPECT_EQ(editor.pos(), dialog.GetDlgItem(CEditServerInterestDlg::kPlaceholderId)->pos());
    EXPECT_EQ(editor.size(), dialog.GetDlgItem(CEditServerInterestDlg::kPlaceholderId)->size());
    std::vector<std::pair<int32_t, std::wstring>> expected{
        {0, L"<Spacer>"}, {3, L"Server Account"}, {1, L"Server Address"}, {2, L"Server Connection Status"},
        {4, L"Server Time (HH:MM)"}, {6, L"Server Time (HH:MM:SS)"}, {5, L"Server Date"},
        {2000003, L"Desk"}, {9, L"Region"}};
    EXPECT_EQ(editor.offered.GetFields(), expected);
    EXPECT_EQ(available.GetFields(), expected);
    EXPECT_EQ(editor.refreshes, 1);
    dialog.show();
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "ui_server_object_dialog").empty());

    // Another session: its fields.
    dialog.GetSessionChooser().SetCurSel(1);
    dialog.SendCommand(CEditServerInterestDlg::kSessionId, gui::CBN_SELCHANGE);
    EXPECT_EQ(dialog.GetAccountId(), 7);
    EXPECT_EQ(available.GetFields().back(), (std::pair<int32_t, std::wstring>{12, L"Book"}));

    // No field chosen: string 301, and the dialog stays.
    dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, gui::LoadResourceString(CEditServerInterestDlg::kNoFieldString));
    EXPECT_EQ(prompter.asked[0].caption, L"Server Object");
    EXPECT_NE(dialog.result(), gui::IDOK);
    chosen.count = 2;
    dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    EXPECT_EQ(dialog.result(), gui::IDOK);
    EXPECT_EQ(dialog.GetAccountId(), 7);

    // Without any session the chooser is empty and OK asks for one.
    kitfakes::CSessionMap none;
    CInterestFieldList nothing;
    kitfakes::CFieldListEditor other(108);
    CEditServerInterestDlg empty(none, nothing, chosen, other);
    ASSERT_TRUE(empty.Create());
    empty.SendCommand(gui::IDOK, gui::BN_CLICKED);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].text, gui::LoadResourceString(CEditServerInterestDlg::kNoSessionString));
    EXPECT_FALSE(prompter.asked[1].text.empty());
    EXPECT_NE(empty.result(), gui::IDOK);
}

TEST(InterestFieldListTest, ServerFieldsWhoseIdIsTakenMoveBy2000000)
{
    CInterestFieldList list;
    AddServerDetailsStandardFields(list);
    AddServerInterestFields(list, {{6, L"Six"}, {7, L"Seven"}, {7, L"Seven again"}, {INT32_MAX, L"Top"},
                                   {INT32_MAX, L"Top again"}});
    const auto& fields = list.GetFields();
    ASSERT_EQ(fields.size(), 7u + 4u);
    EXPECT_EQ(fields[7].first, 2000006);
    EXPECT_EQ(fields[8].first, 7);
    EXPECT_EQ(fields[9].first, 2000007);
    EXPECT_EQ(fields[10].first, INT32_MAX);
}

class GroupChooserTest : public KitDialogsTest
{
protected:
    GUID Key(uint32_t value)
    {
        GUID key;
        key.Data1 = value;
        return key;
    }
    kitfakes::CGroupTrees trees;
};

TEST_F(GroupChooserTest, TheStoredGroupIsSelectedAndOkAnswersTheChosenOne)
{
    CSelectInstGroupDlg dialog(nullptr, sessions, trees, 3, Key(21));
    QTimer::singleShot(0, [&] {
        CKXTreeCtrl& tree = dialog.GetTree();
        gui::HTREEITEM root = tree.GetRootItem();
        EXPECT_EQ(tree.GetItemText(root), L"All Instruments");
        gui::HTREEITEM selected = tree.GetSelectedItem();
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(tree.GetItemText(selected), L"Europe");
        EXPECT_TRUE(tree.GetItemState(selected, gui::TVIS_EXPANDED));
        EXPECT_NE(tree.GetImageList(gui::TVSIL_NORMAL), nullptr);
        EXPECT_FALSE(testsupport::GrabToPng(dialog, "ui_select_instrument_group").empty());
        // The user picks Rates.
        tree.SelectItem(tree.GetChildItem(root), true, true);
        dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    });
    EXPECT_EQ(dialog.DoModal(), gui::IDOK);
    EXPECT_EQ(dialog.GetGroupKey(), Key(10));
    EXPECT_EQ(trees.deletions, 1);
    EXPECT_EQ(dialog.GetTree().GetCount(), 0u);
}

TEST_F(GroupChooserTest, AnUnknownGroupLeavesTheRootAndNoSessionLeavesNothingToChoose)
{
    CSelectInstGroupDlg unknown(nullptr, sessions, trees, 3, Key(999));
    ASSERT_TRUE(unknown.Create());
    EXPECT_EQ(unknown.GetTree().GetSelectedItem(), unknown.GetTree().GetRootItem());

    CSelectInstGroupDlg none(nullptr, sessions, trees, 42, Key(21));
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(none.GetTree().GetCount(), 0u);
        none.SendCommand(gui::IDOK, gui::BN_CLICKED);
        // OK with nothing selected keeps the chooser open.
        EXPECT_TRUE(none.isVisible());
        none.SendCommand(gui::IDCANCEL, gui::BN_CLICKED);
    });
    EXPECT_EQ(none.DoModal(), gui::IDCANCEL);
    EXPECT_EQ(none.GetGroupKey(), Key(21));
}

TEST_F(GroupChooserTest, ChecksTurnIntoGroupSetsAndBack)
{
    CKXTreeCtrl tree;
    tree.ModifyStyle(0, gui::TVS_CHECKBOXES);
    tree.SetStyleFlags(CKXTreeCtrl::kPropagateChecks);
    gui::HTREEITEM root = trees.FillTree(nullptr, tree, nullptr);
    // A set with -1 checks the root, and with it the whole tree.
    CGroupChecker everything(trees, {-1}, tree);
    EXPECT_TRUE(tree.IsChecked(root));
    CCheckedGroupCollector all(trees, tree, nullptr);
    EXPECT_EQ(all.GetGroups(), (std::set<int32_t>{-1, 10, 20, 21}));

    CKXTreeCtrl second;
    second.ModifyStyle(0, gui::TVS_CHECKBOXES);
    second.SetStyleFlags(CKXTreeCtrl::kPropagateChecks);
    trees.FillTree(nullptr, second, nullptr);
    CGroupChecker some(trees, {20}, second);
    CCheckedGroupCollector collected(trees, second, nullptr);
    EXPECT_EQ(collected.GetGroups(), (std::set<int32_t>{20, 21}));
    // From a start item only its branch counts.
    gui::HTREEITEM rates = second.GetChildItem(second.GetRootItem());
    CCheckedGroupCollector none(trees, second, rates);
    EXPECT_TRUE(none.GetGroups().empty());
}
}
