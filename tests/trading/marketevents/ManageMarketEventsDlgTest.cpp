// The market events window against the scripted trading server: what a user
// sees by rights and filters, the server box, sorting, following pushed
// changes, the caption flash, the column widths and their stored bytes, and
// the commands with their checks, the context menu and the status dialog.

#include "tests/trading/marketevents/MarketEventWindowsTesting.h"

#include "packages/MarketEventPackages.h"
#include "packages/MarketEventTexts.h"
#include "settings/PersistableDetails.h"
#include "trading/marketevents/MarketEventStatusDlg.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <set>

namespace
{
using namespace marketeventwindowstest;
using Window = CManageMarketEventsDlg;

std::vector<std::wstring> Sorted(std::vector<std::wstring> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

CMarketEventPtr PushedEvent(int32_t id, const std::wstring& name, int32_t status)
{
    auto event = std::make_shared<CMarketEvent>();
    event->SetId(id);
    event->SetName(name);
    event->SetStatus(status);
    event->AddTarget(CInstLocator(5, 0, 0, 0, 0));
    return event;
}

// A prompter that answers Yes and runs the test's step while the box is up.
class CPromptStep : public platform::IPrompter
{
public:
    explicit CPromptStep(std::function<void()> step) : m_step(std::move(step)), m_previous(platform::SetPrompter(this)) {}
    ~CPromptStep() override { platform::SetPrompter(m_previous); }
    int Prompt(const platform::MessageBoxRequest& request) override
    {
        asked.push_back(request.text);
        if (m_step)
            std::exchange(m_step, nullptr)();
        return platform::IDYES;
    }
    std::vector<std::wstring> asked;

private:
    std::function<void()> m_step;
    platform::IPrompter* m_previous;
};

using ManageMarketEventsDlgTest = MarketEventWindows;
}

TEST_F(ManageMarketEventsDlgTest, WhatAUserSeesFollowsTheRights)
{
    struct Case
    {
        const char* user;
        bool manage;
        bool scheduledColumn;
    };
    for (const Case& c : {Case{"user Ann secret 34\n", true, true}, Case{"user Ann secret 33\n", false, false},
                          Case{"user Ann secret 33\nbroker Ann\n", true, false}})
    {
        SCOPED_TRACE(c.user);
        m_window.reset();
        session.reset();
        core.reset();
        m_scenario = {};
        ASSERT_NO_FATAL_FAILURE(StartSession(std::string(c.user) + kEvents));
        Window& window = OpenWindow();

        // The initial filters list the templates only, where the manage test
        // passes.
        EXPECT_EQ(Rows(), c.manage ? std::vector<std::wstring>{L"4"} : std::vector<std::wstring>{});
        ShowFilters(true, true, true);
        EXPECT_EQ(Sorted(Rows()), c.manage ? (std::vector<std::wstring>{L"1", L"2", L"3", L"4"})
                                           : (std::vector<std::wstring>{L"1", L"2", L"3"}));

        // Without the edit right one "Time" column shows the display time.
        const std::vector<std::wstring> headings = Headings();
        ASSERT_EQ(headings.size(), c.scheduledColumn ? 9u : 8u);
        EXPECT_EQ(headings[4], L"Time");
        EXPECT_EQ(headings[5], c.scheduledColumn ? L"Display Time" : L"State");
        EXPECT_EQ(window.GetColumnIndex(Window::ColumnScheduledTime), c.scheduledColumn ? 4 : -1);
        const int display = window.GetColumnIndex(Window::ColumnDisplayTime);
        const int row = 0;
        EXPECT_EQ(window.GetList().GetItemText(row, display), FormatDisplayTime(*window.GetRowEvent(row)));

        for (int id : {Window::kAddId, Window::kCopyId, Window::kDeleteId, Window::kUpdateStatusId,
                       Window::kShowTemplatesId, Window::kServerBoxId})
            EXPECT_EQ(Shown(id), c.manage) << id;
        EXPECT_TRUE(Shown(Window::kViewId));
        EXPECT_EQ(Enabled(Window::kAddId), c.manage);
        if (c.scheduledColumn)
        {
            testsupport::ProcessEvents();
            EXPECT_FALSE(testsupport::GrabToPng(window, "ManageMarketEventsDlg").empty());
        }
    }
}

TEST_F(ManageMarketEventsDlgTest, ABrokerWhoMayOnlySeeEventsIsRefusedByTheRightsCheckButMayDisable)
{
    ASSERT_NO_FATAL_FAILURE(StartSession(std::string("user Ann secret 33\nbroker Ann\n") + kEvents));
    CTestEventsWindow& window = OpenWindow();
    ShowFilters(false, true, true);
    Select({L"1"});
    for (int id : {Window::kAddId, Window::kCopyId, Window::kDeleteId, Window::kUpdateStatusId})
    {
        SCOPED_TRACE(id);
        ASSERT_TRUE(Enabled(id));
        m_prompter.asked.clear();
        window.SendCommand(id, gui::BN_CLICKED);
        ASSERT_EQ(m_prompter.asked.size(), 1u);
        EXPECT_EQ(m_prompter.asked[0].text, L"Insufficent Permissions on Selected Account.");
        EXPECT_EQ(m_prompter.asked[0].caption, L"Please check your permissions and try again.");
        EXPECT_EQ(m_prompter.asked[0].flags, platform::MB_OK | platform::MB_ICONWARNING);
    }
    EXPECT_EQ(window.dialogs, 0);
    // Enable needs the edit right; Disable only the right to see events
    // (the server decides).
    m_prompter.asked.clear();
    window.RunCommand(Window::kMenuEnable);
    EXPECT_EQ(Captions(), std::vector<std::wstring>{L"Please check your permissions and try again."});
    EXPECT_TRUE(ReceivedOf<CUpdateMarketEventStatusPackage>().empty());
    m_prompter.asked.clear();
    window.RunCommand(Window::kMenuDisable);
    EXPECT_TRUE(Captions().empty());
    EXPECT_EQ(ReceivedOf<CUpdateMarketEventStatusPackage>().size(), 1u);
    EXPECT_TRUE(ReceivedOf<CDeleteMarketEventsPackage>().empty());
}

TEST_F(ManageMarketEventsDlgTest, TheServerBoxNeedsTwoServersAndMultiAccounts)
{
    for (bool multiAccounts : {true, false})
    {
        SCOPED_TRACE(multiAccounts);
        m_window.reset();
        m_second.reset();
        session.reset();
        core.reset();
        m_scenario = {};
        ASSERT_NO_FATAL_FAILURE(StartSession(std::string("user Ann secret 34\nuser Bob secret 33\n") + kEvents));
        Window& window = OpenWindow(multiAccounts);
        EXPECT_EQ(window.GetServerBox().GetCount(), 1);
        EXPECT_FALSE(window.GetServerBox().isEnabled());
        ASSERT_NO_FATAL_FAILURE(StartSecondSession());
        // The second session's start is heard, and it is offered.
        ASSERT_TRUE(DispatchUntil([&window] { return window.GetServerBox().GetCount() == 2; }));
        EXPECT_EQ(window.GetServerBox().GetLBText(0), L"Ann");
        EXPECT_EQ(window.GetServerBox().GetLBText(1), L"Bob");
        EXPECT_EQ(window.GetServerBox().isEnabled(), multiAccounts);
        EXPECT_EQ(Shown(Window::kServerBoxId), multiAccounts);
    }
}

TEST_F(ManageMarketEventsDlgTest, WidthsAreKeptAcrossServersAndStoredForHiddenColumns)
{
    ASSERT_NO_FATAL_FAILURE(StartSession(std::string("user Ann secret 34\nuser Bob secret 33\n") + kEvents));
    Window& window = OpenWindow();
    ASSERT_NO_FATAL_FAILURE(StartSecondSession());
    ASSERT_TRUE(DispatchUntil([&window] { return window.GetServerBox().GetCount() == 2; }));

    // Stored widths: two pairs, the scheduled time 120 and the display time
    // 80 wide, the rest unset.
    const std::vector<uint8_t> stored = {2, 0, 0, 0, 4, 0, 0, 0, 120, 0, 0, 0, 5, 0, 0, 0, 80, 0, 0, 0};
    CPersistableDetails details(L"ManageMarketEventsDlg");
    details.SetBytes(L"ColumnWidths", stored);
    // A filter is taken only from a value of one byte.
    const uint8_t on[] = {1, 1};
    details.SetBinary(L"ShowExpired", on, 1);
    details.SetBinary(L"ShowScheduled", on, 2);
    window.Load(details);
    EXPECT_EQ(window.GetList().GetColumnWidth(4), 120);
    EXPECT_EQ(window.GetList().GetColumnWidth(5), 80);
    EXPECT_EQ(gui::IsDlgButtonChecked(&window, Window::kShowExpiredId), 1);
    EXPECT_EQ(gui::IsDlgButtonChecked(&window, Window::kShowScheduledId), 0);
    EXPECT_EQ(Sorted(Rows()), (std::vector<std::wstring>{L"3", L"4"}));

    // Bob may not change events: the scheduled column goes, its width stays.
    window.GetServerBox().SetCurSel(1);
    window.SendCommand(Window::kServerBoxId, gui::CBN_SELCHANGE);
    ASSERT_EQ(window.GetColumnIndex(Window::ColumnScheduledTime), -1);
    EXPECT_EQ(window.GetList().GetColumnWidth(window.GetColumnIndex(Window::ColumnDisplayTime)), 80);
    window.GetList().SetColumnWidth(window.GetColumnIndex(Window::ColumnState), 55);

    CPersistableDetails saved(L"ManageMarketEventsDlg");
    window.Save(saved);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(saved.GetBytes(L"ColumnWidths", bytes));
    const std::vector<uint8_t> expected = {9, 0, 0, 0,                             //
                                           0, 0, 0, 0, 30, 0, 0, 0,  1, 0, 0, 0, 30, 0, 0, 0, //
                                           2, 0, 0, 0, 30, 0, 0, 0,  3, 0, 0, 0, 30, 0, 0, 0, //
                                           4, 0, 0, 0, 120, 0, 0, 0, 5, 0, 0, 0, 80, 0, 0, 0, //
                                           6, 0, 0, 0, 55, 0, 0, 0,  7, 0, 0, 0, 30, 0, 0, 0, //
                                           8, 0, 0, 0, 30, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
    for (const wchar_t* key : {L"ShowExpired", L"ShowScheduled", L"ShowTemplate"})
        EXPECT_EQ(saved.GetValueSize(key), 1) << key;

    // Back on Ann's server the scheduled column has its width again.
    window.GetServerBox().SetCurSel(0);
    window.SendCommand(Window::kServerBoxId, gui::CBN_SELCHANGE);
    EXPECT_EQ(window.GetList().GetColumnWidth(4), 120);

    // Losing any session selects the first server.
    window.GetServerBox().SetCurSel(1);
    window.OnSessionLost();
    EXPECT_EQ(window.GetSelectedAccountKey(), kAccount);
}

TEST_F(ManageMarketEventsDlgTest, StoredWidthsAreReadAsFarAsTheirBytesGo)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        Window::CColumnWidths widths;
    };
    const Case cases[] = {
        {{}, {}},
        {{1, 0, 0}, {}},
        {{1, 0, 0, 0, 2, 0, 0, 0, 44, 0, 0, 0}, {{2, 44}}},
        // A count beyond the pairs there are, and a pair cut short.
        {{0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 44, 0, 0, 0, 3, 0, 0}, {{2, 44}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Window::DecodeColumnWidths(c.bytes), c.widths) << c.bytes.size();
}

TEST_F(ManageMarketEventsDlgTest, HeadingClicksSortAndPushedChangesKeepTheSelection)
{
    ASSERT_NO_FATAL_FAILURE(StartSession(std::string("user Ann secret 34\n") + kEvents));
    Window& window = OpenWindow();
    ShowFilters(true, true, false);
    const int name = window.GetColumnIndex(Window::ColumnName);
    window.OnColumnClick(name);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"2", L"1", L"3"})); // A halt, b open, c old
    window.OnColumnClick(name);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"3", L"1", L"2"}));
    window.OnColumnClick(name);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"2", L"1", L"3"}));
    window.OnColumnClick(window.GetColumnIndex(Window::ColumnState)); // Enabled, Disabled, Expired
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"1", L"2", L"3"}));
    EXPECT_FALSE(window.IsSortDescending());

    Select({L"2", L"3"});
    auto inserted = CorePackageTypes::AdoptPackage(new CInsertMarketEventsPackage());
    inserted->AddEvents({PushedEvent(7, L"d new", MarketEventDisabled)});
    ASSERT_TRUE(PushHeard(inserted, [&window] { return window.GetList().GetItemCount() == 4; }));
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"1", L"2", L"7", L"3"}));
    EXPECT_EQ(Selected(), (std::vector<std::wstring>{L"2", L"3"}));
}

TEST_F(ManageMarketEventsDlgTest, AnExpiringEventFlashesOnlyAVisibleWindowThatShowsExpiredEvents)
{
    ASSERT_NO_FATAL_FAILURE(StartSession(std::string("user Ann secret 34\n") + kEvents));
    Window& window = OpenWindow();
    struct Case
    {
        bool visible;
        bool showExpired;
        int32_t status;
        int flashes;
    };
    int32_t event = 1;
    for (const Case& c : {Case{true, true, MarketEventExpired, 1}, Case{false, true, MarketEventExpired, 0},
                          Case{true, false, MarketEventExpired, 0}, Case{true, true, MarketEventDisabled, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.visible << c.showExpired << c.status);
        ShowFilters(c.showExpired, true, true);
        // Closing only hides the window, which goes on following the events.
        if (c.visible)
            window.ShowWindow();
        else
            window.SendCommand(gui::IDCANCEL, gui::BN_CLICKED);
        ASSERT_EQ(window.isVisible(), c.visible);
        ASSERT_TRUE(window.IsWindowCreated());
        const int before = window.GetFlashCount();
        auto statuses = CorePackageTypes::AdoptPackage(new CUpdateMarketEventStatusPackage());
        const int32_t id = event == 1 ? 1 : 2;
        statuses->Add(id, c.status);
        event = 3 - event;
        ASSERT_TRUE(PushHeard(statuses, [&, id] {
            return session->GetMarketEventsCache().GetMarketEvent(id)->GetStatus() == c.status;
        }));
        EXPECT_EQ(window.GetFlashCount() - before, c.flashes);
        // Shown or hidden, the list holds the new status.
        const std::vector<std::wstring> rows = Rows();
        const auto row = std::find(rows.begin(), rows.end(), std::to_wstring(id));
        ASSERT_EQ(row != rows.end(), c.showExpired || c.status != MarketEventExpired);
        if (row != rows.end())
            EXPECT_EQ(window.GetList().GetItemText(static_cast<int>(row - rows.begin()),
                                                   window.GetColumnIndex(Window::ColumnState)),
                      GetStatusName(c.status));
        // Put the event back for the next case.
        auto back = CorePackageTypes::AdoptPackage(new CUpdateMarketEventStatusPackage());
        back->Add(id, MarketEventEnabled);
        ASSERT_TRUE(PushHeard(back, [&, id] {
            return session->GetMarketEventsCache().GetMarketEvent(id)->GetStatus() == MarketEventEnabled;
        }));
    }
}

TEST_F(ManageMarketEventsDlgTest, ExpiredAndTemplateEventsRefuseEveryStatusChange)
{
    ASSERT_NO_FATAL_FAILURE(StartSession(std::string("user Ann secret 34\n") + kEvents));
    CTestEventsWindow& window = OpenWindow();
    ShowFilters(true, true, true);
    for (const std::vector<std::wstring>& selection : {std::vector<std::wstring>{L"1", L"3"}, {L"4", L"1"}})
        for (int command : {Window::kMenuEnable, Window::kMenuDisable, Window::kUpdateStatusId})
        {
            SCOPED_TRACE(testing::Message() << selection[0] << " " << command);
            Select(selection);
            m_prompter.asked.clear();
            window.RunCommand(command);
            EXPECT_EQ(Captions(), std::vector<std::wstring>{L"Cannot Update Status"});
            ASSERT_FALSE(m_prompter.asked.empty());
            EXPECT_EQ(m_prompter.asked[0].text, L"Expired and Template market events cannot be updated");
        }
    EXPECT_EQ(window.dialogs, 0);
    EXPECT_TRUE(ReceivedOf<CUpdateMarketEventStatusPackage>().empty());
}

TEST_F(ManageMarketEventsDlgTest, ManyDeletionsAskOnceAndSendOneRequest)
{
    ASSERT_NO_FATAL_FAILURE(StartSession(std::string("user Ann secret 34\n") + kEvents));
    Window& window = OpenWindow();
    ShowFilters(true, true, true);
    Select({L"1", L"3", L"4"});
    m_prompter.answers = {platform::IDYES};
    window.RunCommand(Window::kKeyDelete);
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, L"Are you sure you want to delete the selected market events?");
    EXPECT_EQ(m_prompter.asked[0].caption, L"Confirm delete");
    EXPECT_EQ(m_prompter.asked[0].flags, platform::MB_YESNO | platform::MB_ICONQUESTION);
    const auto sent = ReceivedOf<CDeleteMarketEventsPackage>();
    ASSERT_EQ(sent.size(), 1u);
    std::vector<int32_t> ids = sent[0]->GetIds();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 3, 4}));
    // Nothing changes before the server pushes the deletion.
    EXPECT_EQ(window.GetList().GetItemCount(), 4);

    // No: nothing is sent.
    m_prompter.answers = {platform::IDNO};
    window.RunCommand(Window::kDeleteId);
    EXPECT_EQ(ReceivedOf<CDeleteMarketEventsPackage>().size(), 1u);
}

TEST_F(ManageMarketEventsDlgTest, ASessionGoneWhileTheQuestionIsUpSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartSession(std::string("user Ann secret 34\n") + kEvents));
    Window& window = OpenWindow();
    ShowFilters(true, true, true);
    Select({L"1"});
    CPromptStep prompter([this] { core->GetSessionCollection().RemoveSession(*session); });
    window.RunCommand(Window::kDeleteId);
    EXPECT_EQ(prompter.asked, (std::vector<std::wstring>{L"Are you sure you want to delete the selected market events?",
                                                        L"Server Session is no longer valid. "}));
    EXPECT_TRUE(ReceivedOf<CDeleteMarketEventsPackage>().empty());
}

TEST_F(ManageMarketEventsDlgTest, DisabledCommandsIgnoreTheirMenuItemsAndKeys)
{
    ASSERT_NO_FATAL_FAILURE(StartSession(std::string("user Ann secret 34\n") + kEvents));
    CTestEventsWindow& window = OpenWindow();
    ShowFilters(true, true, true);
    Select({});
    for (int command : {Window::kMenuCopy, Window::kKeyCopy, Window::kMenuDelete, Window::kKeyDelete,
                        Window::kKeyUpdateStatus, Window::kMenuView, Window::kKeyView})
        window.RunCommand(command);
    // A user who may only see events has no Add.
    m_window.reset();
    session.reset();
    core.reset();
    m_scenario = {};
    ASSERT_NO_FATAL_FAILURE(StartSession(std::string("user Ann secret 33\n") + kEvents));
    CTestEventsWindow& viewer = OpenWindow();
    for (int command : {Window::kMenuAdd, Window::kKeyAdd})
        viewer.RunCommand(command);
    EXPECT_TRUE(m_prompter.asked.empty());
    EXPECT_EQ(viewer.dialogs, 0);
    EXPECT_TRUE(ReceivedOf<CDeleteMarketEventsPackage>().empty());
    EXPECT_TRUE(ReceivedOf<CUpdateMarketEventStatusPackage>().empty());
}

TEST_F(ManageMarketEventsDlgTest, TheContextMenuGreysWhatCannotBeDone)
{
    ASSERT_NO_FATAL_FAILURE(StartSession(std::string("user Ann secret 34\n") + kEvents));
    OpenWindow();
    ShowFilters(true, true, true);
    auto grayed = [this] {
        std::set<uint32_t> ids;
        auto menu = m_window->BuildContextMenu();
        for (int i = 0; menu && i < menu->GetItemCount(); ++i)
            if (!menu->GetItem(i).IsSeparator() && menu->GetItem(i).grayed)
                ids.insert(menu->GetItem(i).id);
        return ids;
    };
    struct Case
    {
        std::vector<std::wstring> selection;
        std::set<uint32_t> grayed;
    };
    const Case cases[] = {
        {{}, {Window::kMenuCopy, Window::kMenuView, Window::kMenuDelete, Window::kMenuEnable, Window::kMenuDisable}},
        {{L"1"}, {Window::kMenuEnable}},
        {{L"2"}, {Window::kMenuDisable}},
        {{L"1", L"2"}, {Window::kMenuCopy, Window::kMenuView}},
        {{L"1", L"3"}, {Window::kMenuCopy, Window::kMenuView, Window::kMenuEnable, Window::kMenuDisable}},
        {{L"4"}, {Window::kMenuEnable, Window::kMenuDisable}},
    };
    for (const Case& c : cases)
    {
        Select(c.selection);
        EXPECT_EQ(grayed(), c.grayed) << c.selection.size();
    }

    // A user who may only see events may only view one.
    m_window.reset();
    session.reset();
    core.reset();
    m_scenario = {};
    ASSERT_NO_FATAL_FAILURE(StartSession(std::string("user Ann secret 33\n") + kEvents));
    OpenWindow();
    ShowFilters(true, true, true);
    Select({L"1"});
    EXPECT_EQ(grayed(), (std::set<uint32_t>{Window::kMenuAdd, Window::kMenuCopy, Window::kMenuDelete,
                                            Window::kMenuEnable, Window::kMenuDisable}));
}

TEST_F(ManageMarketEventsDlgTest, TheStatusDialogStartsFromTheSelectionAndStaysOpenOnARefusal)
{
    ASSERT_NO_FATAL_FAILURE(StartSession(std::string("user Ann secret 34\nresult 216\n") + kEvents));
    CTestEventsWindow& window = OpenWindow();
    ShowFilters(true, true, true);
    struct Seen
    {
        bool enabled = false, disabled = false, ok = false;
        int result = 0;
    } seen;
    window.onDialog = [&seen](gui::CDialog& dialog) {
        seen.enabled = gui::IsDlgButtonChecked(&dialog, CMarketEventStatusDlg::kEnabledId) == 1;
        seen.disabled = gui::IsDlgButtonChecked(&dialog, CMarketEventStatusDlg::kDisabledId) == 1;
        seen.ok = dialog.GetDlgItem(gui::IDOK)->isEnabled();
        testsupport::ProcessEvents();
        testsupport::GrabToPng(dialog, "MarketEventStatusDlg");
        gui::CheckDlgButton(&dialog, CMarketEventStatusDlg::kEnabledId, 1);
        dialog.SendCommand(CMarketEventStatusDlg::kEnabledId, gui::BN_CLICKED);
        dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
        seen.result = dialog.result();
        return dialog.result();
    };
    // A mixed selection: no choice made, OK disabled.
    Select({L"1", L"2"});
    window.RunCommand(Window::kUpdateStatusId);
    EXPECT_FALSE(seen.enabled);
    EXPECT_FALSE(seen.disabled);
    EXPECT_FALSE(seen.ok);
    // The server refused: its text is shown and the dialog stays.
    EXPECT_EQ(Captions(), std::vector<std::wstring>{L"Error"});
    ASSERT_FALSE(m_prompter.asked.empty());
    EXPECT_EQ(m_prompter.asked[0].text, L"The specified market event is currently firing");
    EXPECT_NE(seen.result, gui::IDOK);
    const auto sent = ReceivedOf<CUpdateMarketEventStatusPackage>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->GetStatusMap(), (CUpdateMarketEventStatusPackage::CStatusMap{{0, {1, 2}}}));

    // All disabled: the dialog starts at Disabled.
    Select({L"2"});
    window.RunCommand(Window::kUpdateStatusId);
    EXPECT_TRUE(seen.disabled);
    EXPECT_TRUE(seen.ok);
}

TEST_F(ManageMarketEventsDlgTest, TheSameStatusIsStillSentAndAnAcceptedOneClosesTheDialog)
{
    ASSERT_NO_FATAL_FAILURE(StartSession(std::string("user Ann secret 34\n") + kEvents));
    CTestEventsWindow& window = OpenWindow();
    ShowFilters(false, true, false);
    int result = 0;
    window.onDialog = [&result](gui::CDialog& dialog) {
        dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
        result = dialog.result();
        return result;
    };
    Select({L"1"});
    window.RunCommand(Window::kUpdateStatusId);
    EXPECT_EQ(result, gui::IDOK);
    const auto sent = ReceivedOf<CUpdateMarketEventStatusPackage>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->GetStatusMap(), (CUpdateMarketEventStatusPackage::CStatusMap{{0, {1}}}));
    EXPECT_TRUE(m_prompter.asked.empty());
}

TEST_F(ManageMarketEventsDlgTest, ARowWhoseTimeCannotBeShownKeepsItsOtherCells)
{
    ASSERT_NO_FATAL_FAILURE(StartSession(std::string("user Ann secret 34\n") + kEvents));
    Window& window = OpenWindow();
    ShowFilters(true, true, true);
    // A display time beyond what a date can hold.
    session->GetMarketEventsCache().GetMarketEvent(2)->SetDisplayTime(platform::FileTimeFromValue(~0ULL));
    window.RefreshList(true);
    ASSERT_EQ(window.GetList().GetItemCount(), 4);
    const int row = window.GetList().FindItemByData(
        reinterpret_cast<intptr_t>(session->GetMarketEventsCache().GetMarketEvent(2).get()));
    ASSERT_GE(row, 0);
    EXPECT_EQ(window.GetList().GetItemText(row, window.GetColumnIndex(Window::ColumnDisplayTime)), L"");
    EXPECT_EQ(window.GetList().GetItemText(row, window.GetColumnIndex(Window::ColumnName)), L"A halt");
    // The list draws again after the rebuild.
    EXPECT_TRUE(window.GetList().updatesEnabled());
}

// A command chosen from the context menu goes to the server and the rows
// the menu was opened for: when that server went while the menu was open,
// it says so and sends nothing, nor opens anything, for the server the
// window shows afterwards.
TEST_F(ManageMarketEventsDlgTest, AContextMenuCommandGoesOnlyToTheServerItWasOpenedFor)
{
    ASSERT_NO_FATAL_FAILURE(StartSession(std::string("user Ann secret 34\nuser Bob secret 34\n") + kEvents));
    CTestEventsWindow& window = OpenWindow();
    ShowFilters(true, true, true);
    for (const int command : {Window::kMenuEnable, Window::kMenuAdd})
    {
        SCOPED_TRACE(command);
        m_second.reset();
        ASSERT_NO_FATAL_FAILURE(StartSecondSession());
        gui::CComboBox& servers = window.GetServerBox();
        ASSERT_TRUE(DispatchUntil([&servers] { return servers.GetCount() == 2; }));
        servers.SetCurSel(1);
        window.SendCommand(Window::kServerBoxId, gui::CBN_SELCHANGE);
        ASSERT_EQ(window.GetSelectedAccountKey(), kSecondAccount);
        Select({L"2"});
        m_prompter.asked.clear();
        bool chosen = false;
        // While the menu is open Bob's session goes and the window turns to
        // Ann's. Then the user chooses.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
            m_second->Retire();
            EXPECT_TRUE(DispatchUntil([&window] { return window.GetSelectedAccountKey() == kAccount; }));
            for (QAction* action : menu->actions())
                if (!chosen && action->data().toUInt() == static_cast<uint32_t>(command) && action->isEnabled())
                {
                    chosen = true;
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                }
            if (!chosen)
                menu->close();
        });
        emit window.GetList().customContextMenuRequested(QPoint(5, 5));
        EXPECT_TRUE(chosen);
        EXPECT_EQ(Captions(), std::vector<std::wstring>{Window::kSessionGoneCaption});
        EXPECT_EQ(window.dialogs, 0);
        EXPECT_TRUE(ReceivedOf<CUpdateMarketEventStatusPackage>().empty());
    }
}

// View asks only for a selected row: with two rows chosen, its key (whose
// button is then disabled) opens the event dialog.
TEST_F(ManageMarketEventsDlgTest, ViewsKeyOpensTheDialogWithSeveralEventsSelected)
{
    ASSERT_NO_FATAL_FAILURE(StartSession(std::string("user Ann secret 33\n") + kEvents));
    CTestEventsWindow& window = OpenWindow();
    ShowFilters(true, true, true);
    Select({L"1", L"2"});
    window.RunCommand(Window::kKeyView);
    EXPECT_EQ(window.dialogs, 1);
    EXPECT_TRUE(m_prompter.asked.empty());
    Select({});
    window.RunCommand(Window::kKeyView);
    EXPECT_EQ(window.dialogs, 1);
}
