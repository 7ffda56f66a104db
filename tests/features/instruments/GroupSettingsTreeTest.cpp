// The group settings dialog with instrument selection's tree, opened by a
// group object's settings command over the group object fixture's session:
// the group's instruments as check boxes, ticked as the object shows them,
// filtered by name, and the choice applied on OK and dropped on Cancel.

#include "features/instruments/GroupSettingsTree.h"

#include "grid/objects/GroupInterestSettingsDlg.h"
#include "tests/app/DialogScript.h"
#include "tests/grid/interests/GroupObjectTesting.h"
#include "tests/support/HeldTimersLoop.h"
#include "tests/support/gui/GuiTest.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
CInstLocator GroupTreeAtomic(uint32_t id) { return CInstLocator(id, 0, 0, 0, 0); }

class GroupSettingsTreeTest : public grouptest::GroupObjectFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        CInstrumentGroupInterest::SetDialogLoop(&m_loop);
        m_previous = SetGroupSettingsTreePaneMaker(&CGroupSettingsTree::Make);
        // The group holds A10, Bravo, Charlie and Gas; the object shows the
        // first two.
        SetGroup({10, 11, 12, 13});
    }
    void TearDown() override
    {
        SetGroupSettingsTreePaneMaker(std::move(m_previous));
        CInstrumentGroupInterest::SetDialogLoop(nullptr);
        platform::SetResourcePackage(nullptr);
    }

    static CGroupInterestSettingsDlg* Shown()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<CGroupInterestSettingsDlg*>(widget); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }
    static CKXTreeCtrl& Tree(CGroupInterestSettingsDlg& dialog)
    {
        return static_cast<CGroupSettingsTree*>(dialog.GetTreePane())->GetPane().GetTree();
    }
    // The item of that text anywhere below the item.
    static gui::HTREEITEM Find(const CKXTreeCtrl& tree, gui::HTREEITEM item, const std::wstring& text)
    {
        for (gui::HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
        {
            if (tree.GetItemText(child) == text)
                return child;
            if (gui::HTREEITEM found = Find(tree, child, text))
                return found;
        }
        return nullptr;
    }
    // The atomic instruments under the root as shown, with their marks.
    static std::vector<std::pair<std::wstring, bool>> Atomics(const CKXTreeCtrl& tree)
    {
        std::vector<std::pair<std::wstring, bool>> shown;
        for (const wchar_t* name : {L"A10", L"Bravo", L"Charlie"})
            if (gui::HTREEITEM item = Find(tree, tree.GetRootItem(), name))
                shown.emplace_back(name, tree.IsChecked(item));
        return shown;
    }
    static std::vector<std::wstring> Listed(CGroupInterestSettingsDlg& dialog)
    {
        std::vector<std::wstring> texts;
        for (int row = 0; row < dialog.GetList().GetItemCount(); ++row)
            texts.push_back(dialog.GetList().GetItemText(row, 0));
        return texts;
    }
    std::vector<CInstLocator> ShownBy(CInstrumentGroupInterest& object)
    {
        std::vector<CInstLocator> shown;
        object.CollectGroupInstruments(*object.GetSession(), shown, object.GetIncludeFlag());
        return shown;
    }
    void RunSettings(CInstrumentGroupInterest& object, std::function<void(CGroupInterestSettingsDlg&)> script)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            CGroupInterestSettingsDlg* dialog = Shown();
            ASSERT_NE(dialog, nullptr);
            ran = true;
            script(*dialog);
        });
        CCellMessage message;
        message.commandId = CInstrumentGroupInterest::kSettingsCommand;
        object.HandleCellMessage(message, 0, 1, &m_grid);
        EXPECT_TRUE(ran);
    }

    testsupport::HeldTimersLoop m_loop;
    GroupSettingsTreePaneMaker m_previous;
};

TEST_F(GroupSettingsTreeTest, TheTreeTicksTheGroupsInstrumentsAndOkAppliesTheChoiceWhileCancelKeepsIt)
{
    using Marks = std::vector<std::pair<std::wstring, bool>>;
    for (const int button : {gui::IDOK, gui::IDCANCEL})
    {
        CInstrumentGroupInterest& object = Place(NamePriceFields());
        object.SetInstrumentsFromList({GroupTreeAtomic(10), GroupTreeAtomic(11)});
        RunSettings(object, [&](CGroupInterestSettingsDlg& dialog) {
            CKXTreeCtrl& tree = Tree(dialog);
            QWidget* status = dialog.GetDlgItem(CGroupInterestSettingsDlg::kTreeStatus);
            // The tree fills after the first pause: the group under the
            // account, ticked as the object shows it.
            EXPECT_EQ(tree.GetRootItem(), nullptr);
            m_loop.RunTimers();
            ASSERT_NE(tree.GetRootItem(), nullptr);
            EXPECT_EQ(tree.GetNextSiblingItem(tree.GetRootItem()), nullptr);
            EXPECT_EQ(Atomics(tree), (Marks{{L"A10", true}, {L"Bravo", true}, {L"Charlie", false}}));
            EXPECT_NE(Find(tree, tree.GetRootItem(), L"Gas"), nullptr);
            EXPECT_EQ(Listed(dialog), (std::vector<std::wstring>{L"A10", L"Bravo"}));

            // Ticked and unticked in the tree: in and out of the list.
            tree.SetCheck(Find(tree, tree.GetRootItem(), L"Charlie"), true);
            tree.SetCheck(Find(tree, tree.GetRootItem(), L"A10"), false);
            EXPECT_EQ(Listed(dialog), (std::vector<std::wstring>{L"Bravo", L"Charlie"}));
            EXPECT_TRUE(dialog.GetDlgItem(gui::IDOK)->isEnabled());

            // The name filter shows the matching instruments with their
            // marks; nothing matching shows the status text instead.
            dialogscript::Type(dialog, CGroupInterestSettingsDlg::kNameFilter, "har");
            m_loop.RunTimers();
            EXPECT_EQ(Atomics(tree), (Marks{{L"Charlie", true}}));
            dialogscript::Type(dialog, CGroupInterestSettingsDlg::kNameFilter, "zzz");
            m_loop.RunTimers();
            EXPECT_FALSE(tree.isVisible());
            EXPECT_TRUE(status->isVisible());
            EXPECT_EQ(gui::GetWindowTextOf(status), CInstrumentFilterTree::kNothingFoundText);
            dialogscript::Type(dialog, CGroupInterestSettingsDlg::kNameFilter, "");
            m_loop.RunTimers();
            EXPECT_TRUE(tree.isVisible());
            EXPECT_FALSE(status->isVisible());
            EXPECT_EQ(Atomics(tree), (Marks{{L"A10", false}, {L"Bravo", true}, {L"Charlie", true}}));

            // Removed from the list: unticked in the tree.
            dialog.GetList().SelectItem(0);
            dialogscript::Click(dialog, CGroupInterestSettingsDlg::kRemove);
            EXPECT_EQ(Atomics(tree), (Marks{{L"A10", false}, {L"Bravo", false}, {L"Charlie", true}}));
            // Ticking A10 again puts it at the list's end.
            tree.SetCheck(Find(tree, tree.GetRootItem(), L"A10"), true);
            EXPECT_EQ(Listed(dialog), (std::vector<std::wstring>{L"Charlie", L"A10"}));
            if (button == gui::IDOK)
                testsupport::GrabToPng(dialog, "group_settings_tree");
            dialogscript::Click(dialog, button);
        });
        const std::vector<CInstLocator> expected =
            button == gui::IDOK ? std::vector<CInstLocator>{GroupTreeAtomic(12), GroupTreeAtomic(10)}
                                : std::vector<CInstLocator>{GroupTreeAtomic(10), GroupTreeAtomic(11)};
        EXPECT_EQ(ShownBy(object), expected) << button;
        m_objects.clear();
    }
}

TEST_F(GroupSettingsTreeTest, TickingTheSequentialInstrumentListsItsPeriodKinds)
{
    CInstrumentGroupInterest& object = Place(NamePriceFields());
    object.SetInstrumentsFromList({GroupTreeAtomic(10)});
    RunSettings(object, [&](CGroupInterestSettingsDlg& dialog) {
        m_loop.RunTimers();
        CKXTreeCtrl& tree = Tree(dialog);
        tree.SetCheck(Find(tree, tree.GetRootItem(), L"Gas"), true);
        const std::vector<std::wstring> listed = Listed(dialog);
        ASSERT_GT(listed.size(), 1u);
        EXPECT_EQ(listed[0], L"A10");
        for (size_t row = 1; row < listed.size(); ++row)
            EXPECT_EQ(listed[row].rfind(L"Gas (Months ", 0), 0u) << row;
        // Unticked again, they all go.
        tree.SetCheck(Find(tree, tree.GetRootItem(), L"Gas"), false);
        EXPECT_EQ(Listed(dialog), std::vector<std::wstring>{L"A10"});
        dialogscript::Click(dialog, gui::IDCANCEL);
    });
}
}
