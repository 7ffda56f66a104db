// The ticking instrument chooser of the ticker kinds and the workbook filter
// manager's dialog, offscreen: sessions shown with and without the chooser,
// when a selection is valid, the pane over the session collection, and the
// manager's list, new, edit and remove.

#include "features/instruments/FilterInstSelectDlg.h"
#include "features/instruments/FilterMgrDlg.h"
#include "features/instruments/InstSelectionPanes.h"

#include "grid/interests/FilterMan.h"
#include "grid/interests/InterestEditData.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "grid/interests/BidAskFieldsList.h"
#include "tests/app/DialogScript.h"
#include "tests/features/instruments/InstrumentTreeFixture.h"
#include "tests/grid/interests/FilterTesting.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/dialogs/FilterDlg.h"

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <limits>

namespace filterchoosers
{
using namespace instrumenttreetest;

struct HeardValidity : CAbstractInstSelectionDlg::IListener
{
    void OnSelectionChanged(bool valid, bool) override { heard.push_back(valid); }
    std::vector<bool> heard;
};

std::vector<std::wstring> RootTexts(CKXTreeCtrl& tree)
{
    std::vector<std::wstring> texts;
    for (gui::HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root))
        texts.push_back(tree.GetItemText(root));
    return texts;
}

gui::HTREEITEM Child(CKXTreeCtrl& tree, gui::HTREEITEM parent, const wchar_t* text)
{
    for (gui::HTREEITEM child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child))
        if (tree.GetItemText(child) == text)
            return child;
    return nullptr;
}

class FilterChoosers : public ::testing::Test
{
protected:
    FilterChoosers()
    {
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        BuildCollection(alphaInstruments);
        BuildCollection(betaInstruments);
    }

    testsupport::CGuiApplication app;
    testsupport::AnsweringPrompter prompter;
    CInstCollection alphaInstruments{L"ORDO"};
    CInstCollection betaInstruments{L"ORDO"};
    CSession alpha{L"Alpha", &alphaInstruments};
    CSession beta{L"Beta", &betaInstruments};
    CSessionMap sessions;
    QWidget host;
};
}

using namespace filterchoosers;

TEST_F(FilterChoosers, OneSessionShowsItsTreeWithoutChooser)
{
    sessions.sessions = {{1, &alpha}};
    CFilterInstSelectDlg pane(sessions, 0);
    EXPECT_EQ(pane.GetTemplateId(), CFilterInstSelectDlg::kSingleSessionTemplate);
    EXPECT_FALSE(pane.IsSelectionValid()) << "nothing collected yet";
    HeardValidity listener;
    pane.SetListener(&listener);
    ASSERT_TRUE(pane.Create(&host, 0));
    EXPECT_EQ(pane.GetDlgItem(CFilterInstSelectDlg::kSessionChooser), nullptr);
    CKXTreeCtrl& tree = pane.GetPane().GetTree();
    EXPECT_EQ(RootTexts(tree), std::vector<std::wstring>{L"Alpha"});

    // A session without ticks is shown ticked whole, which the store
    // records; from then on the selection is valid.
    EXPECT_TRUE(pane.IsSelectionValid());
    EXPECT_EQ(pane.GetSelectedSession(), 1);
    EXPECT_FALSE(pane.GetSelectedLocator().IsValid());
    const size_t everything = pane.GetStore().at(1).size();

    // Unticking a group tells the host, and the store follows.
    listener.heard.clear();
    tree.SetCheck(Child(tree, tree.GetRootItem(), L"Gas"), false);
    ASSERT_FALSE(listener.heard.empty());
    EXPECT_TRUE(listener.heard.back());
    EXPECT_LT(pane.GetStore().at(1).size(), everything);

    // A selection made elsewhere is taken for a session with an entry only.
    const CInstLocator brent(10, 0, 0, 0, 0);
    EXPECT_TRUE(pane.SetSelection(1, {brent}));
    EXPECT_EQ(pane.GetStore().at(1), std::vector<CInstLocator>{brent});
    gui::HTREEITEM oil = Child(tree, tree.GetRootItem(), L"Oil");
    EXPECT_TRUE(tree.GetCheck(Child(tree, oil, L"Brent")));
    EXPECT_FALSE(tree.GetCheck(Child(tree, oil, L"Brent Spread")));
    EXPECT_FALSE(pane.SetSelection(2, {brent}));

    CBidAskFieldsList fields;
    const auto record = pane.CreateEditData(CInterestEditData::kTickerType, true, 1, 5, fields, false, true, false,
                                            false, false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetAccountKey(), 1);
    EXPECT_EQ(record->GetInstrumentList(), std::vector<CInstLocator>{brent});
    EXPECT_TRUE(record->GetOrientation());

    pane.resize(300, 280);
    testsupport::GrabToPng(pane, "filter_inst_select_one_session");
    pane.DestroyWindow();
}

TEST_F(FilterChoosers, TwoSessionsShowTheChosenOneAtATime)
{
    sessions.sessions = {{1, &alpha}, {2, &beta}};
    CFilterInstSelectDlg pane(sessions, 2);
    EXPECT_EQ(pane.GetTemplateId(), CFilterInstSelectDlg::kChooserTemplate);
    ASSERT_TRUE(pane.Create(&host, 0));
    auto* chooser = qobject_cast<gui::CComboBox*>(pane.GetDlgItem(CFilterInstSelectDlg::kSessionChooser));
    ASSERT_NE(chooser, nullptr);
    CKXTreeCtrl& tree = pane.GetPane().GetTree();
    EXPECT_EQ(chooser->GetCurSel(), 1);
    EXPECT_EQ(RootTexts(tree), std::vector<std::wstring>{L"Beta"});
    EXPECT_EQ(pane.GetChosenSession(), 2);

    chooser->SetCurSel(0);
    pane.SendCommand(CFilterInstSelectDlg::kSessionChooser, gui::CBN_SELCHANGE);
    EXPECT_EQ(RootTexts(tree), std::vector<std::wstring>{L"Alpha"});
    EXPECT_EQ(pane.GetChosenSession(), 1);
    pane.resize(300, 280);
    testsupport::GrabToPng(pane, "filter_inst_select_two_sessions");
    pane.DestroyWindow();

    // Escape and Enter in the pane are the host window's.
    struct Frame : QDialog
    {
        void reject() override { ++escaped; }
        int escaped = 0;
    } frame;
    CFilterInstSelectDlg nested(sessions, 1);
    ASSERT_TRUE(nested.Create(&frame, 0));
    QTest::keyClick(&nested, Qt::Key_Escape);
    EXPECT_EQ(frame.escaped, 1);
    EXPECT_TRUE(nested.isVisibleTo(&frame));
    nested.DestroyWindow();

    // A chosen account without session falls back to the chooser's first.
    CFilterInstSelectDlg unknown(sessions, 7);
    ASSERT_TRUE(unknown.Create(&host, 0));
    EXPECT_EQ(unknown.GetChosenSession(), 1);
    unknown.DestroyWindow();

    // Without sessions the tree stays empty and nothing is valid.
    CSessionMap none;
    CFilterInstSelectDlg empty(none, 0);
    ASSERT_TRUE(empty.Create(&host, 0));
    EXPECT_TRUE(RootTexts(empty.GetPane().GetTree()).empty());
    EXPECT_FALSE(empty.IsSelectionValid());
    empty.DestroyWindow();
}

namespace filterchoosers
{
std::vector<std::wstring> Listed(CFilterMgrDlg& dialog)
{
    auto* list = qobject_cast<QListWidget*>(dialog.GetDlgItem(CFilterMgrDlg::kFilterList));
    std::vector<std::wstring> names;
    for (int row = 0; list && row < list->count(); ++row)
        names.push_back(list->item(row)->text().toStdWString());
    return names;
}

void SelectRow(CFilterMgrDlg& dialog, int row)
{
    auto* list = qobject_cast<QListWidget*>(dialog.GetDlgItem(CFilterMgrDlg::kFilterList));
    ASSERT_NE(list, nullptr);
    list->setCurrentRow(row);
    dialog.SendCommand(CFilterMgrDlg::kFilterList, gui::LBN_SELCHANGE);
}

int32_t AddNamed(FilterMan& filters, const wchar_t* name, int32_t account)
{
    auto filter = std::make_unique<ZqFilter>(account);
    filter->SetName(name);
    return filters.AddFilter(std::move(filter));
}
}

TEST_F(FilterChoosers, TheManagerListsTheAccountsFiltersAndEditsThem)
{
    FilterMan filters(true);
    const int32_t mine = AddNamed(filters, L"Mine", 9);
    AddNamed(filters, L"Theirs", 7);
    AddNamed(filters, L"Shared", -1);
    int32_t account = 9;
    CFilterMgrDlg dialog(filters, &account, mine, sessions);

    using dialogscript::Click;
    using dialogscript::Text;
    const int result = dialogscript::RunModal(dialog, [&] {
        // Another account's filter is hidden; account 0 or less is listed.
        EXPECT_EQ(Listed(dialog), (std::vector<std::wstring>{L"<None>", L"Mine", L"Shared"}));
        EXPECT_EQ(Text(dialog, CFilterMgrDlg::kFilterName), L"Mine");
        EXPECT_TRUE(dialog.GetDlgItem(CFilterMgrDlg::kEditButton)->isEnabled());
        testsupport::GrabToPng(dialog, "filter_manager");

        // "<None>" is no filter to edit or remove.
        SelectRow(dialog, 0);
        EXPECT_EQ(dialog.GetSelectedFilter(), 0);
        EXPECT_FALSE(dialog.GetDlgItem(CFilterMgrDlg::kEditButton)->isEnabled());
        EXPECT_FALSE(dialog.GetDlgItem(CFilterMgrDlg::kRemoveButton)->isEnabled());

        // Cancelling a new filter leaves the manager as it was.
        const size_t before = filters.GetFilterCount();
        testsupport::WhenModal<CFilterDlg>([](CFilterDlg& editor) {
            dialogscript::Type(editor, CFilterDlg::kNameId, "Dropped");
            editor.EndDialog(gui::IDCANCEL);
        });
        Click(dialog, CFilterMgrDlg::kNewButton);
        EXPECT_EQ(filters.GetFilterCount(), before);

        // A new filter with OK is added, selected and listed.
        testsupport::WhenModal<CFilterDlg>([](CFilterDlg& editor) {
            dialogscript::Type(editor, CFilterDlg::kNameId, "Fresh");
            Click(editor, gui::IDOK);
        });
        Click(dialog, CFilterMgrDlg::kNewButton);
        EXPECT_EQ(filters.GetFilterCount(), before + 1);
        EXPECT_EQ(Text(dialog, CFilterMgrDlg::kFilterName), L"Fresh");
        ZqFilter* fresh = filters.FindFilter(dialog.GetSelectedFilter());
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->GetAccountKey(), 9);

        // Editing renames the filter in the manager.
        SelectRow(dialog, 1);
        testsupport::WhenModal<CFilterDlg>([](CFilterDlg& editor) {
            dialogscript::Type(editor, CFilterDlg::kNameId, "Renamed");
            Click(editor, gui::IDOK);
        });
        Click(dialog, CFilterMgrDlg::kEditButton);
        EXPECT_EQ(filters.FindFilter(mine)->GetName(), L"Renamed");
        EXPECT_EQ(filters.FindFilter(mine)->GetAccountKey(), 9);

        // Removal asks first; No keeps the filter, Yes removes it.
        SelectRow(dialog, 1);
        prompter.answers = {platform::IDNO, platform::IDYES};
        Click(dialog, CFilterMgrDlg::kRemoveButton);
        EXPECT_NE(filters.FindFilter(mine), nullptr);
        Click(dialog, CFilterMgrDlg::kRemoveButton);
        EXPECT_EQ(filters.FindFilter(mine), nullptr);
        EXPECT_EQ(dialog.GetSelectedFilter(), 0);
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[0].text,
                  L"Are you sure you want to remove the filter Renamed?\r\nThis cannot be undone.");
        EXPECT_EQ(prompter.asked[0].caption, L"Confirm Remove Filter");
        EXPECT_EQ(prompter.asked[0].flags, platform::MB_ICONWARNING | platform::MB_YESNO);
        EXPECT_EQ(Listed(dialog), (std::vector<std::wstring>{L"<None>", L"Shared", L"Fresh"}));

        SelectRow(dialog, 2);
        Click(dialog, gui::IDOK);
    });
    EXPECT_EQ(result, gui::IDOK);
    EXPECT_EQ(filters.FindFilter(dialog.GetSelectedFilter())->GetName(), L"Fresh");
}

// A damaged workbook's manager whose ids are all given out says so when New
// is pressed, before the user builds a filter that could not be kept.
TEST_F(FilterChoosers, NewOnAManagerWithNoIdLeftSaysSoBeforeTheEditorOpens)
{
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    filtertest::MappingRelocator relocator;
    FilterMan filters(true);
    filtertest::LoadManager(filters, relocator,
                            filtertest::FilterBytes()
                                .Tag("FilterMan")
                                .Byte(1)
                                .I32(1)
                                .I32(top)
                                .I32(top)
                                .I32(9)
                                .Append(filtertest::FilterBytes().Tag("ZqFilter").Wide(L"stored").I32(0).bytes)
                                .bytes);
    const size_t before = filters.GetFilterCount();
    int32_t account = 9;
    CFilterMgrDlg dialog(filters, &account, 0, sessions);
    bool editorOpened = false;
    dialogscript::RunModal(dialog, [&] {
        // Were the editor to open, it is closed rather than left waiting.
        QTimer::singleShot(50, [&editorOpened] {
            if (auto* editor = dynamic_cast<CFilterDlg*>(QApplication::activeModalWidget()))
            {
                editorOpened = true;
                editor->EndDialog(gui::IDCANCEL);
            }
        });
        dialogscript::Click(dialog, CFilterMgrDlg::kNewButton);
        dialog.EndDialog(gui::IDCANCEL);
    });
    EXPECT_FALSE(editorOpened);
    EXPECT_EQ(filters.GetFilterCount(), before);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"The workbook has no filter number left for a new filter.");
    EXPECT_EQ(prompter.asked[0].flags, platform::MB_OK | platform::MB_ICONERROR);
}

TEST_F(FilterChoosers, CancelKeepsTheFilterTheObjectHad)
{
    FilterMan filters(false);
    const int32_t mine = AddNamed(filters, L"Mine", 9);
    const int32_t other = AddNamed(filters, L"Other", 9);
    testsupport::WhenModal<CFilterMgrDlg>([](CFilterMgrDlg& dialog) {
        SelectRow(dialog, 2);
        dialog.EndDialog(gui::IDCANCEL);
    });
    EXPECT_EQ(CFilterMgrDlg::Run(filters, 9, mine, sessions, nullptr), mine);

    // Removed meanwhile: no filter.
    prompter.answers = {platform::IDYES};
    testsupport::WhenModal<CFilterMgrDlg>([](CFilterMgrDlg& dialog) {
        SelectRow(dialog, 1);
        dialogscript::Click(dialog, CFilterMgrDlg::kRemoveButton);
        dialog.EndDialog(gui::IDCANCEL);
    });
    EXPECT_EQ(CFilterMgrDlg::Run(filters, 9, mine, sessions, nullptr), 0);
    EXPECT_NE(filters.FindFilter(other), nullptr);
}

TEST_F(FilterChoosers, NewFiltersOfAFullManagerLetEveryPriceThrough)
{
    struct Case
    {
        bool connected;
        bool withParties;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}})
    {
        ZqFilter filter(9);
        CFilterMgrDlg::AddDefaultFilterItems(filter, c.connected);
        auto* status = dynamic_cast<IPriceStatusFilterItem*>(filter.GetItem(size_t{0}));
        ASSERT_NE(status, nullptr);
        EXPECT_TRUE(status->HasStatus(1 | 2 | 4 | 8 | 16 | 32));
        EXPECT_FALSE(status->HasStatus(64));
        for (size_t index : {size_t{1}, size_t{2}})
        {
            auto* ids = dynamic_cast<IIDFilterItem*>(filter.GetItem(index));
            EXPECT_EQ(ids != nullptr, c.withParties) << index;
            if (ids)
                EXPECT_TRUE(ids->Contains(-1) && ids->Contains(-2)) << index;
        }
        for (size_t index : {size_t{3}, size_t{4}})
        {
            auto* flags = dynamic_cast<ITwoFlagFilterItem*>(filter.GetItem(index));
            ASSERT_NE(flags, nullptr) << index;
            EXPECT_TRUE(flags->Contains(true) && flags->Contains(false)) << index;
        }
    }
}

namespace filterchoosers
{
// The pane as the trading object properties dialog gets it: over the
// session collection, with the session's permissions.
class FilterPaneOverSessions : public ::testing::Test, protected testsupport::SessionCollectionWiring<>
{
protected:
    FilterPaneOverSessions()
    {
        EXPECT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        BuildCollection(m_instruments);
        m_session.instruments = &m_instruments;
        m_session.factory.database->tradingDB = &m_database;
        m_sessions.AddSession(m_session);
    }

    testsupport::CGuiApplication m_app;
    CInstCollection m_instruments{L"ORDO"};
    CClientTradingDB m_database;
    sessiontest::FakeSession m_session{9, m_sessions, m_delayed, m_journal};
    QWidget m_host;
};
}

TEST_F(FilterPaneOverSessions, ThePaneMakerGivesTheTickTreeOfTheAccountsSession)
{
    CInstSelectionPanes panes;
    std::unique_ptr<CAbstractInstSelectionDlg> made = panes.MakeFilterPane(m_sessions, 9);
    auto* pane = dynamic_cast<CFilterInstSelectDlg*>(made.get());
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->Create(&m_host, 0));
    CKXTreeCtrl& tree = pane->GetPane().GetTree();
    // The root takes the account's name; without instrument permissions
    // only its groups are shown, no instrument.
    EXPECT_EQ(RootTexts(tree), std::vector<std::wstring>{L"Ann"});
    std::vector<std::wstring> shown;
    for (gui::HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextItem(item, CKXTreeCtrl::kNextDepthFirst))
        shown.push_back(tree.GetItemText(item));
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Ann", L"Oil", L"Power", L"Gas"}));
    pane->DestroyWindow();
}
