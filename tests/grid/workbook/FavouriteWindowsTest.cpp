// Favourite windows on the workbook side: the dialog that renames, deletes
// and reorders them on a working copy, and the part of a window that saves
// itself as a favourite and restores itself from one.
#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "grid/workbook/FavouriteSavableWindow.h"
#include "grid/workbook/FavouriteWindowsDlg.h"
#include "settings/PersistableDetails.h"
#include "settings/PersistableWindow.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/FakeWorkspaceServices.h"
#include "tests/support/ScriptedModalEdit.h"
#include "tests/support/gui/GuiTest.h"

namespace favourite_windows_test
{
std::shared_ptr<CFavouriteWindow> MakeFavourite(const std::wstring& name, int32_t type, bool linkable)
{
    CPersistableDetails state(L"Favourite Detail");
    state.SetString(L"Filter", name + L" filter");
    return std::make_shared<CFavouriteWindow>(name, type, state, linkable);
}

std::vector<std::wstring> Names(const CFavouritesList& list)
{
    std::vector<std::wstring> names;
    for (const auto& entry : list.GetEntries())
        names.push_back(entry->GetName());
    return names;
}

// Rename, Delete, Up and Down enabled as '1'.
std::string Buttons(CFavouriteWindowsDlg& dialog)
{
    std::string states;
    for (const int id : {CFavouriteWindowsDlg::kRenameId, CFavouriteWindowsDlg::kDeleteId, CFavouriteWindowsDlg::kUpId,
                         CFavouriteWindowsDlg::kDownId})
        states += dialog.GetDlgItem(id)->isEnabled() ? '1' : '0';
    return states;
}

void Click(CFavouriteWindowsDlg& dialog, int id) { qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id))->click(); }

class FavouriteWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        m_list.Add(MakeFavourite(L"Bund deals", CFavouriteWindow::DealList, true));
        m_list.Add(MakeFavourite(L"My orders", CFavouriteWindow::OrderManagement, false));
        m_list.Add(MakeFavourite(L"Swaps", CFavouriteWindow::DealList, false));
    }

    testsupport::CGuiApplication m_app;
    testsupport::AnsweringPrompter m_prompter;
    testsupport::ScriptedModalEdit m_edit;
    CFavouritesList m_list{L"FavouriteWindows.cfg", L"FavouriteWindows"};
};

TEST_F(FavouriteWindows, EditsTheWorkingCopyAndCancelKeepsTheList)
{
    const std::vector<int32_t> ids = {m_list.GetEntries()[0]->GetId(), m_list.GetEntries()[1]->GetId(),
                                      m_list.GetEntries()[2]->GetId()};
    m_edit.entries = {std::wstring(L"Swaps"), std::wstring(L"Swap deals")};
    m_prompter.answers = {platform::IDNO, platform::IDYES};
    CFavouriteWindowsDlg dialog(nullptr, m_list);
    testsupport::WhenModal<CFavouriteWindowsDlg>([&](CFavouriteWindowsDlg& shown) {
        gui::CListCtrl& list = shown.GetList();
        ASSERT_EQ(list.GetItemCount(), 3);
        gui::LVCOLUMN column;
        column.mask = gui::LVCF_TEXT | gui::LVCF_WIDTH;
        ASSERT_TRUE(list.GetColumn(2, column));
        EXPECT_EQ(column.text, L"Linkable");
        EXPECT_EQ(column.cx, 105);
        EXPECT_EQ(list.GetItemText(0, 1), L"Deals");
        EXPECT_EQ(list.GetItemText(0, 2), L"Yes");
        EXPECT_EQ(list.GetItemText(1, 1), L"Order Management");
        EXPECT_EQ(list.GetItemText(1, 2), L"No");
        EXPECT_EQ(Buttons(shown), "0000");
        const std::pair<int, std::string> states[] = {{0, "1101"}, {1, "1111"}, {2, "1110"}};
        for (const auto& [row, expected] : states)
        {
            shown.SelectRow(row);
            EXPECT_EQ(Buttons(shown), expected) << row;
        }
        testsupport::GrabToPng(shown, "favourite_windows_dialog");

        // F2 renames through the list's name check: a taken name is refused.
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_F2);
        ASSERT_EQ(m_edit.requests.size(), 1u);
        EXPECT_EQ(m_edit.requests[0].title, L"Rename Favourite");
        EXPECT_EQ(m_edit.requests[0].prompt, L"Favourite Name:");
        EXPECT_EQ(m_edit.refusals.size(), 1u);
        EXPECT_EQ(list.GetItemText(2, 0), L"Swap deals");
        EXPECT_EQ(shown.GetSelectedRow(), 2);

        // Up moves the favourite and its selection.
        Click(shown, CFavouriteWindowsDlg::kUpId);
        EXPECT_EQ(Names(shown.GetWorkingList()), (std::vector<std::wstring>{L"Bund deals", L"Swap deals", L"My orders"}));
        EXPECT_EQ(shown.GetSelectedRow(), 1);
        Click(shown, CFavouriteWindowsDlg::kDownId);
        EXPECT_EQ(shown.GetSelectedRow(), 2);

        // Delete asks first; No keeps it, Yes removes it and the new last
        // row is selected.
        QTest::keyClick(&list, Qt::Key_Delete);
        EXPECT_EQ(list.GetItemCount(), 3);
        Click(shown, CFavouriteWindowsDlg::kDeleteId);
        ASSERT_EQ(m_prompter.asked.size(), 2u);
        EXPECT_EQ(m_prompter.asked[1].text, CFavouriteWindowsDlg::kDeleteQuestion);
        EXPECT_EQ(m_prompter.asked[1].caption, L"Delete Favourite Window");
        EXPECT_EQ(m_prompter.asked[1].flags, platform::MB_YESNO | platform::MB_ICONQUESTION);
        EXPECT_EQ(Names(shown.GetWorkingList()), (std::vector<std::wstring>{L"Bund deals", L"My orders"}));
        EXPECT_EQ(shown.GetSelectedRow(), 1);
        EXPECT_EQ(Buttons(shown), "1110");
        Click(shown, gui::IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), gui::IDCANCEL);
    EXPECT_EQ(Names(m_list), (std::vector<std::wstring>{L"Bund deals", L"My orders", L"Swaps"}));
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(m_list.GetEntries()[i]->GetId(), ids[i]);
}

TEST_F(FavouriteWindows, DeletingEveryFavouriteAndOk)
{
    m_prompter.answers = {platform::IDYES, platform::IDYES, platform::IDYES};
    const int32_t keptId = m_list.GetEntries()[1]->GetId();
    CFavouriteWindowsDlg dialog(nullptr, m_list);
    testsupport::WhenModal<CFavouriteWindowsDlg>([&](CFavouriteWindowsDlg& shown) {
        // Deleting the first keeps the row at the old index selected.
        shown.SelectRow(0);
        shown.DeleteSelected();
        EXPECT_EQ(shown.GetSelectedRow(), 0);
        EXPECT_EQ(shown.GetList().GetItemText(0, 0), L"My orders");
        shown.SelectRow(1);
        shown.DeleteSelected();
        EXPECT_EQ(shown.GetSelectedRow(), 0);
        Click(shown, gui::IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), gui::IDOK);
    ASSERT_EQ(Names(m_list), (std::vector<std::wstring>{L"My orders"}));
    EXPECT_EQ(m_list.GetEntries()[0]->GetId(), keptId);

    CFavouriteWindowsDlg last(nullptr, m_list);
    testsupport::WhenModal<CFavouriteWindowsDlg>([&](CFavouriteWindowsDlg& shown) {
        shown.SelectRow(0);
        shown.DeleteSelected();
        EXPECT_EQ(shown.GetList().GetItemCount(), 0);
        EXPECT_EQ(shown.GetSelectedRow(), -1);
        EXPECT_EQ(Buttons(shown), "0000");
        // Without a selection the actions do nothing.
        shown.MoveSelected(true);
        shown.RenameSelected();
        Click(shown, gui::IDOK);
    });
    EXPECT_EQ(last.DoModal(), gui::IDOK);
    EXPECT_EQ(m_list.GetCount(), 0u);
    EXPECT_EQ(m_prompter.asked.size(), 3u);
}

// A window that saves its filter and records the favourite changes.
class CDealWindowStandIn : public IPersistableWindow, public CFavouriteSavableWindow
{
public:
    CDealWindowStandIn() : CFavouriteSavableWindow(CFavouriteWindow::DealList) {}
    std::wstring GetPersistName() const override { return L"DealList"; }
    void Load(const CPersistableDetails& details) override
    {
        details.GetString(L"Filter", filter);
        ++loads;
    }
    void Save(CPersistableDetails& details) override
    {
        details.SetString(L"Filter", filter);
        WriteFavouriteName(details);
    }
    void OnFavouriteChanged() override { ++changes; }
    bool IsLinkable() const override { return true; }
    QWidget* GetWindow() override { return nullptr; }

    std::wstring filter;
    int loads = 0;
    int changes = 0;
};

class FavouriteSavable : public ::testing::Test
{
protected:
    void SetUp() override { m_before.Assign(CFavouritesList::Instance()); }
    void TearDown() override { CFavouritesList::Instance().Assign(m_before); }

    CFavouritesList m_before{L"", L""};
    testsupport::FakeWorkspaceServices m_workspace;
    testsupport::ScriptedModalEdit m_edit;
};

TEST_F(FavouriteSavable, SavesRestoresAndReadsItsFavouriteName)
{
    CFavouritesList& favourites = CFavouritesList::Instance();
    CDealWindowStandIn window;
    window.filter = L"FGBL";
    m_edit.entries = {std::wstring(L"Bunds")};
    window.SaveAsFavourite(nullptr);
    ASSERT_TRUE(window.IsFavourite());
    EXPECT_EQ(window.GetFavouriteName(), L"Bunds");
    EXPECT_EQ(window.changes, 1);
    const CFavouritesList::Entry saved = favourites.FindByName(L"Bunds");
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->IsLinkable());
    EXPECT_EQ(saved->GetType(), CFavouriteWindow::DealList);
    EXPECT_EQ(window.GetFavouriteNumber(), saved->GetId());

    // Cancelling the name prompt leaves the window as it was.
    window.SaveAsFavourite(nullptr);
    EXPECT_EQ(window.changes, 1);

    // A fresh window restored from the favourite takes its state, its number
    // and its stored position.
    CDealWindowStandIn restored;
    restored.RestoreFavourite(saved->GetId());
    EXPECT_EQ(restored.filter, L"FGBL");
    EXPECT_EQ(restored.loads, 1);
    EXPECT_EQ(restored.GetFavouriteNumber(), saved->GetId());
    ASSERT_EQ(m_workspace.restored.size(), 1u);
    EXPECT_EQ(m_workspace.restored[0].first, static_cast<IPersistableWindow*>(&restored));
    // A number without a favourite restores nothing.
    CDealWindowStandIn stray;
    stray.RestoreFavourite(999999);
    EXPECT_EQ(stray.loads, 0);
    EXPECT_FALSE(stray.IsFavourite());
    EXPECT_EQ(stray.GetFavouriteName(), L"");

    // The name in the window's details: written and read back; a name of no
    // favourite (or none) makes the window no favourite.
    CPersistableDetails details(L"DealList");
    window.WriteFavouriteName(details);
    std::wstring name;
    ASSERT_TRUE(details.GetString(CFavouriteSavableWindow::kFavouriteNameKey, name));
    EXPECT_EQ(name, L"Bunds");
    CDealWindowStandIn reader;
    reader.ReadFavouriteName(details);
    EXPECT_EQ(reader.GetFavouriteNumber(), saved->GetId());
    for (const wchar_t* stored : {L"Gone", L""})
    {
        details.SetString(CFavouriteSavableWindow::kFavouriteNameKey, stored);
        reader.ReadFavouriteName(details);
        EXPECT_EQ(reader.GetFavouriteNumber(), 0) << stored;
    }
    stray.WriteFavouriteName(details);
    ASSERT_TRUE(details.GetString(CFavouriteSavableWindow::kFavouriteNameKey, name));
    EXPECT_EQ(name, L"");
}
}
