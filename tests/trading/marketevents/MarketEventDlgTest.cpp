// The market event dialog over a session of the scripted trading server:
// the time frame against the server's time with the seeded draw, templates
// and pop-up commands, the server's offers, copying and viewing events, the
// targets from the trees, and a refused insert.

#include "tests/trading/marketevents/MarketEventWindowsTesting.h"

#include "packages/MarketEventActions.h"
#include "platform/time/WinTime.h"

#include <QTest>

#include <boost/random/linear_congruential.hpp>
#include <boost/random/uniform_int_distribution.hpp>

namespace
{
using namespace marketeventwindowstest;
using Dlg = CMarketEventDlg;

class CRecordingEventOwner : public CMarketEventDlg::IOwner
{
public:
    bool AddMarketEvent(const CMarketEventPtr& event) override
    {
        added.push_back(event);
        return true;
    }
    std::vector<CMarketEventPtr> added;
};

// Ten o'clock today (UTC).
SYSTEMTIME TenToday()
{
    CSystemTime now = CSystemTime::Now();
    return CSystemTime(now.wYear, now.wMonth, 0, now.wDay, 10, 0, 0, 0);
}

FILETIME Later(const FILETIME& time, int64_t seconds)
{
    return platform::FileTimeFromValue(platform::FileTimeToValue(time) + seconds * 10000000);
}

class MarketEventDlgTest : public MarketEventWindows
{
protected:
    std::unique_ptr<Dlg> Make(int mode, const CMarketEventPtr& event = nullptr)
    {
        auto dialog = std::make_unique<Dlg>(nullptr, m_owner, core->GetSessionCollection(), kAccount, mode, &m_trees,
                                            m_clock);
        dialog->SetTargetMode(0);
        if (event)
            dialog->SetEvent(event);
        EXPECT_TRUE(dialog->Create(nullptr));
        return dialog;
    }
    static void Click(Dlg& dialog, int id, bool checked)
    {
        gui::CheckDlgButton(&dialog, id, checked ? 1 : 0);
        dialog.SendCommand(id, gui::BN_CLICKED);
    }
    static void Type(Dlg& dialog, int id, const std::wstring& text)
    {
        gui::SetWindowTextOf(dialog.GetDlgItem(id), text);
    }
    static bool Checked(Dlg& dialog, int id) { return gui::IsDlgButtonChecked(&dialog, id) == 1; }
    static bool Enabled(Dlg& dialog, int id) { return dialog.GetDlgItem(id)->isEnabled(); }
    static void ChooseStatus(Dlg& dialog, int32_t status)
    {
        gui::CComboBox& box = dialog.GetStatusBox();
        for (int i = 0; i < box.GetCount(); ++i)
            if (box.GetItemData(i) == status)
                box.SetCurSel(i);
        dialog.SendCommand(Dlg::kStatusBoxId, gui::CBN_SELCHANGE);
    }
    static std::wstring StatusShown(Dlg& dialog) { return dialog.GetStatusBox().GetLBText(dialog.GetStatusBox().GetCurSel()); }
    static void ShowTime(Dlg& dialog, const FILETIME& utc)
    {
        const CSystemTime local = CSystemTime::UtcToLocal(CSystemTime(utc));
        dialog.GetDatePicker().SetTime(local);
        dialog.GetTimePicker().SetTime(local);
    }
    // The UTC time the two pickers show.
    static uint64_t Shown(gui::CDateTimeCtrl& date, gui::CDateTimeCtrl& time)
    {
        SYSTEMTIME day{}, clock{};
        date.GetTime(day);
        time.GetTime(clock);
        return SystemTimeToUInt64(CSystemTime::LocalToUtc(
            CSystemTime(day.wYear, day.wMonth, 0, day.wDay, clock.wHour, clock.wMinute, clock.wSecond, 0)));
    }
    void Ok(Dlg& dialog) { dialog.SendCommand(gui::IDOK, gui::BN_CLICKED); }
    FILETIME Now() const { return m_clock.GetSystemTimeAsFileTime(); }
    // An event as the server lists it: scheduled, with a display time, a
    // message and instrument 5.
    CMarketEventPtr Listed(int32_t status, int64_t displayIn, int64_t scheduledIn)
    {
        auto event = std::make_shared<CMarketEvent>();
        event->SetId(9);
        event->SetName(L"Listed");
        event->SetStatus(status);
        event->SetDisplayTime(Later(Now(), displayIn));
        event->SetScheduledTime(Later(Now(), scheduledIn), m_clock);
        event->SetDurationSeconds(90);
        event->AddTarget(CInstLocator(5, 0, 0, 0, 0));
        event->AddAction(std::make_shared<CSendMessageAction>(L"Go"));
        return event;
    }

    testsupport::FakeSystemClock m_clock{TenToday()};
    CRecordingEventOwner m_owner;
};
}

TEST_F(MarketEventDlgTest, TheTimeFrameMustNotStartBeforeTheServersTime)
{
    ASSERT_NO_FATAL_FAILURE(StartSession("user Ann secret 34\n"));
    struct Case
    {
        uint32_t frame;
        int64_t displayIn;
        bool accepted;
    };
    for (const Case& c : {Case{0, -1, false}, Case{0, 60, true}, Case{600, 300, false}, Case{600, 660, true}})
    {
        SCOPED_TRACE(testing::Message() << c.frame << " " << c.displayIn);
        m_prompter.asked.clear();
        m_owner.added.clear();
        auto dialog = Make(Dlg::ModeAdd);
        Click(*dialog, Dlg::kMessageActionId, true);
        Type(*dialog, Dlg::kMessageId, L"Go");
        Click(*dialog, Dlg::kNoTimeId, false);
        dialog->SetTimeFrameSeconds(c.frame);
        const FILETIME display = Later(Now(), c.displayIn);
        ShowTime(*dialog, display);
        Dlg::ResetScheduleGenerator();
        Ok(*dialog);
        if (!c.accepted)
        {
            EXPECT_TRUE(m_owner.added.empty());
            ASSERT_EQ(m_prompter.asked.size(), 1u);
            EXPECT_EQ(m_prompter.asked[0].caption, L"Invalid Market Event");
            EXPECT_EQ(m_prompter.asked[0].text, L"This event cannot be added because the start of this market "
                                                L"event's time frame exists in the past.");
            continue;
        }
        ASSERT_EQ(m_owner.added.size(), 1u);
        const CMarketEvent& added = *m_owner.added[0];
        EXPECT_EQ(platform::FileTimeToValue(added.GetDisplayTime()), platform::FileTimeToValue(display));
        EXPECT_EQ(added.GetDurationSeconds(), c.frame);
        // The draw of the generator seeded with the clock's seconds.
        const uint64_t seconds = (m_clock.GetValue() - 116444736000000000ULL) / 10000000;
        boost::random::minstd_rand generator(static_cast<uint32_t>(seconds % 2147483647u));
        boost::random::uniform_int_distribution<int64_t> draw(-static_cast<int64_t>(c.frame), c.frame);
        const int64_t offset = draw(generator);
        EXPECT_LE(std::abs(offset), static_cast<int64_t>(c.frame));
        EXPECT_EQ(platform::FileTimeToValue(added.GetScheduledTime()),
                  platform::FileTimeToValue(Later(display, offset)));
    }
}

TEST_F(MarketEventDlgTest, TemplatesAndPopupCommands)
{
    ASSERT_NO_FATAL_FAILURE(StartSession("user Ann secret 34\n"));
    // A template gets no time, and keeps its time frame.
    {
        auto dialog = Make(Dlg::ModeAdd);
        Click(*dialog, Dlg::kNoTimeId, false);
        dialog->SetTimeFrameSeconds(300);
        ChooseStatus(*dialog, MarketEventTemplate);
        EXPECT_TRUE(Checked(*dialog, Dlg::kNoTimeId));
        for (int id : {Dlg::kNoTimeId, Dlg::kDateId, Dlg::kTimeId, Dlg::kTimeFrameId})
            EXPECT_FALSE(Enabled(*dialog, id)) << id;
        Click(*dialog, Dlg::kPriceActionId, true);
        Ok(*dialog);
        ASSERT_EQ(m_owner.added.size(), 1u);
        EXPECT_TRUE(m_owner.added[0]->IsUnscheduled());
        EXPECT_EQ(m_owner.added[0]->GetStatus(), MarketEventTemplate);
        EXPECT_EQ(m_owner.added[0]->GetDurationSeconds(), 300u);
        EXPECT_FALSE(m_owner.added[0]->IsPopupTemplate());
    }
    // Pop-up command names: the message is checked first.
    struct Case
    {
        std::wstring name;
        bool message;
        const wchar_t* refusal;
    };
    const Case cases[] = {
        {std::wstring(32, L'n'), false, nullptr},
        {std::wstring(33, L'n'), false, L"Command Name Too Long"},
        {L"", false, L"No Command Name"},
        {L"", true, L"No Message Text"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name.size() << c.message);
        m_prompter.asked.clear();
        m_owner.added.clear();
        auto dialog = Make(Dlg::ModeAdd);
        ChooseStatus(*dialog, MarketEventTemplate);
        Click(*dialog, Dlg::kPopupId, true);
        EXPECT_FALSE(dialog->GetInstrumentTree().isEnabled());
        Click(*dialog, c.message ? Dlg::kMessageActionId : Dlg::kPriceActionId, true);
        Type(*dialog, Dlg::kNameId, c.name);
        Ok(*dialog);
        if (c.refusal)
        {
            EXPECT_TRUE(m_owner.added.empty());
            EXPECT_EQ(Captions(), std::vector<std::wstring>{c.refusal});
            continue;
        }
        ASSERT_EQ(m_owner.added.size(), 1u);
        EXPECT_TRUE(m_owner.added[0]->IsPopupTemplate());
        EXPECT_EQ(m_owner.added[0]->GetName(), c.name);
    }
}

TEST_F(MarketEventDlgTest, TheServersFlagsDecideWhatMayBeGrantedWithoutTrading)
{
    for (uint32_t flags : {0x0u, 0x180u})
    {
        SCOPED_TRACE(flags);
        m_window.reset();
        session.reset();
        core.reset();
        m_scenario = {};
        ASSERT_NO_FATAL_FAILURE(StartSession("user Ann secret 34\nserverflags " + std::to_string(flags) + "\n"));
        auto dialog = Make(Dlg::ModeAdd);
        EXPECT_EQ(!dialog->GetDlgItem(Dlg::kDisallowWithdrawalId)->isHidden(), flags != 0);
        Click(*dialog, Dlg::kStatusActionId, true);
        EXPECT_TRUE(Checked(*dialog, Dlg::kOverrideId));
        Click(*dialog, Dlg::kAllowTradingId, true);
        Click(*dialog, Dlg::kAllowOrderEntryId, true);
        Click(*dialog, Dlg::kAllowVolumeReductionId, true);
        Click(*dialog, Dlg::kAllowTradingId, false);
        const bool kept = flags != 0;
        for (int id : {Dlg::kAllowOrderEntryId, Dlg::kAllowVolumeReductionId})
        {
            EXPECT_EQ(Checked(*dialog, id), kept) << id;
            EXPECT_EQ(Enabled(*dialog, id), kept) << id;
        }
        // The status action needs its text.
        Ok(*dialog);
        EXPECT_EQ(Captions(), std::vector<std::wstring>{L"Invalid Market Event"});
        m_prompter.asked.clear();
        Type(*dialog, Dlg::kStatusTextId, L"Entry only");
        Ok(*dialog);
        ASSERT_EQ(m_owner.added.size(), 1u);
        const auto& actions = m_owner.added[0]->GetActions();
        ASSERT_EQ(actions.size(), 1u);
        const auto* status = dynamic_cast<const CSetOverriddenStatusAction*>(actions.front().get());
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->GetStateFlags(), kept ? 0x41u : 0x0u);
        EXPECT_EQ(status->GetStatusText(), L"Entry only");
        m_owner.added.clear();
    }
}

TEST_F(MarketEventDlgTest, CopyingAnEventStartsItAfreshAndViewingShowsItAsItIs)
{
    ASSERT_NO_FATAL_FAILURE(StartSession("user Ann secret 34\n"));
    struct Case
    {
        int32_t status;
        int mode;
        const wchar_t* shown;
        bool untimed;
    };
    for (const Case& c : {Case{MarketEventExpired, Dlg::ModeAdd, L"Enabled", true},
                          Case{MarketEventTemplate, Dlg::ModeAdd, L"Enabled", false},
                          Case{MarketEventDisabled, Dlg::ModeAdd, L"Enabled", false},
                          Case{MarketEventExpired, Dlg::ModeView, L"Expired", false}})
    {
        SCOPED_TRACE(testing::Message() << c.status << " " << c.mode);
        auto dialog = Make(c.mode, Listed(c.status, 3600, 3900));
        EXPECT_EQ(StatusShown(*dialog), c.shown);
        EXPECT_EQ(Checked(*dialog, Dlg::kNoTimeId), c.untimed);
        EXPECT_TRUE(Checked(*dialog, Dlg::kMessageActionId));
        EXPECT_EQ(gui::GetWindowTextOf(dialog->GetDlgItem(Dlg::kMessageId)), L"Go");
        EXPECT_EQ(dialog->GetTimeFrameSeconds(), 90u);
        EXPECT_TRUE(Checked(*dialog, Dlg::kInstrumentsRadioId));
    }
    // The view of a user who may change events: the actual time above the
    // display time.
    auto view = Make(Dlg::ModeView, Listed(MarketEventEnabled, 3600, 3900));
    EXPECT_EQ(view->windowTitle(), QString("View Market Event"));
    EXPECT_TRUE(view->GetDlgItem(gui::IDOK)->isHidden());
    EXPECT_EQ(gui::GetWindowTextOf(view->GetDlgItem(gui::IDCANCEL)), L"Close");
    EXPECT_EQ(gui::GetWindowTextOf(view->GetDlgItem(Dlg::kTimeLabelId)), L"Actual Time:");
    EXPECT_EQ(Shown(view->GetDatePicker(), view->GetTimePicker()), platform::FileTimeToValue(Later(Now(), 3900)));
    EXPECT_FALSE(view->GetDlgItem(Dlg::kDisplayDateId)->isHidden());
    EXPECT_FALSE(Enabled(*view, Dlg::kNameId));
    view->show();
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(*view, "MarketEventDlgView").empty());
}

TEST_F(MarketEventDlgTest, AUserWhoMayOnlySeeEventsNeverSeesTheActualTime)
{
    ASSERT_NO_FATAL_FAILURE(StartSession("user Ann secret 33\n"));
    auto view = Make(Dlg::ModeView, Listed(MarketEventEnabled, 3600, 3900));
    EXPECT_FALSE(view->IsPrivileged());
    EXPECT_EQ(gui::GetWindowTextOf(view->GetDlgItem(Dlg::kTimeLabelId)), L"Time:");
    EXPECT_EQ(Shown(view->GetDatePicker(), view->GetTimePicker()), platform::FileTimeToValue(Later(Now(), 3600)));
    for (int id : {Dlg::kDisplayDateId, Dlg::kDisplayTimeId, Dlg::kTimeFrameId, Dlg::kTimeFrameLabelId})
        EXPECT_TRUE(view->GetDlgItem(id)->isHidden()) << id;
}

TEST_F(MarketEventDlgTest, TargetsAreTheCheckedLeavesOrTheCheckedGroups)
{
    ASSERT_NO_FATAL_FAILURE(StartSession("user Ann secret 34\n"));
    // Without an event everything is checked: the instruments, not the root.
    auto dialog = Make(Dlg::ModeAdd);
    Click(*dialog, Dlg::kInstrumentsRadioId, true);
    Click(*dialog, Dlg::kGroupsRadioId, false);
    Click(*dialog, Dlg::kAuctionActionId, true);
    Ok(*dialog);
    ASSERT_EQ(m_owner.added.size(), 1u);
    EXPECT_EQ(m_owner.added[0]->GetTargets().GetInstruments(),
              (CMarketEventTargets::CInstruments{CInstLocator(5, 0, 0, 0, 0), CInstLocator(6, 0, 0, 0, 0)}));
    EXPECT_TRUE(m_owner.added[0]->GetTargets().GetGroups().empty());

    // Groups: the checked group nodes.
    m_owner.added.clear();
    Click(*dialog, Dlg::kInstrumentsRadioId, false);
    Click(*dialog, Dlg::kGroupsRadioId, true);
    EXPECT_FALSE(Enabled(*dialog, gui::IDOK));
    CKXTreeCtrl& groups = dialog->GetGroupTree();
    const gui::HTREEITEM rates = groups.GetChildItem(groups.GetRootItem());
    groups.SetCheckState(rates, true, true, false);
    EXPECT_TRUE(Enabled(*dialog, gui::IDOK));
    Ok(*dialog);
    ASSERT_EQ(m_owner.added.size(), 1u);
    GUID expected{};
    expected.Data1 = 10;
    EXPECT_EQ(m_owner.added[0]->GetTargets().GetGroups(), (CMarketEventTargets::CGroups{expected}));
    dialog->show();
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(*dialog, "MarketEventDlg").empty());
}

TEST_F(MarketEventDlgTest, ARefusedInsertKeepsTheDialogOpen)
{
    ASSERT_NO_FATAL_FAILURE(StartSession(std::string("user Ann secret 34\nresult 215\n") + kEvents));
    CTestEventsWindow& window = OpenWindow();
    ASSERT_TRUE(window.GetLastTargetsNotInstruments());
    int result = 0;
    bool groupsPreset = false;
    window.onDialog = [&](gui::CDialog& shown) {
        auto& dialog = dynamic_cast<Dlg&>(shown);
        groupsPreset = Checked(dialog, Dlg::kGroupsRadioId);
        Click(dialog, Dlg::kGroupsRadioId, false);
        Click(dialog, Dlg::kInstrumentsRadioId, true);
        Click(dialog, Dlg::kMessageActionId, true);
        Type(dialog, Dlg::kMessageId, L"Closing soon");
        Ok(dialog);
        result = dialog.result();
        return result;
    };
    window.RunCommand(CManageMarketEventsDlg::kAddId);
    EXPECT_TRUE(groupsPreset);
    EXPECT_NE(result, gui::IDOK);
    EXPECT_EQ(Captions(), std::vector<std::wstring>{L"Error"});
    ASSERT_FALSE(m_prompter.asked.empty());
    EXPECT_EQ(m_prompter.asked[0].text, L"The market event time has already passed");
    const auto sent = ReceivedOf<CInsertMarketEventsPackage>();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0]->GetEvents().size(), 1u);
    EXPECT_EQ(sent[0]->GetEvents()[0]->GetName(), L"");
    // The targets were instruments, whatever the outcome.
    EXPECT_FALSE(window.GetLastTargetsNotInstruments());
}

namespace
{
// A click of the user's on a button of the dialog.
void UserClick(Dlg& dialog, int id)
{
    QWidget* button = dialog.GetDlgItem(id);
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << id;
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
}
}

// The target radios and the override/revert radios are groups of their
// own: a choice in one leaves the other as it was, so a revert goes out as
// a revert on the instruments chosen, and a copy of it is a revert again.
TEST_F(MarketEventDlgTest, TheTargetRadiosAndTheStatusRadiosAreSeparateGroups)
{
    ASSERT_NO_FATAL_FAILURE(StartSession("user Ann secret 34\n"));
    auto dialog = Make(Dlg::ModeAdd);
    dialog->show();
    testsupport::ProcessEvents();
    UserClick(*dialog, Dlg::kStatusActionId);
    EXPECT_TRUE(Checked(*dialog, Dlg::kOverrideId));
    UserClick(*dialog, Dlg::kRevertId);
    UserClick(*dialog, Dlg::kGroupsRadioId);
    UserClick(*dialog, Dlg::kInstrumentsRadioId);
    EXPECT_TRUE(Checked(*dialog, Dlg::kInstrumentsRadioId));
    EXPECT_FALSE(Checked(*dialog, Dlg::kGroupsRadioId));
    EXPECT_TRUE(Checked(*dialog, Dlg::kRevertId));
    EXPECT_FALSE(Checked(*dialog, Dlg::kOverrideId));
    // Back to override and to revert again: the targets stay.
    UserClick(*dialog, Dlg::kOverrideId);
    UserClick(*dialog, Dlg::kRevertId);
    EXPECT_TRUE(Checked(*dialog, Dlg::kInstrumentsRadioId));
    EXPECT_TRUE(Enabled(*dialog, gui::IDOK));
    Ok(*dialog);
    ASSERT_EQ(m_owner.added.size(), 1u);
    const auto isRevert = [](const CMarketEventPtr& event) {
        return event->GetActions().size() == 1 &&
               dynamic_cast<const CRevertAction*>(event->GetActions().front().get()) != nullptr;
    };
    EXPECT_TRUE(isRevert(m_owner.added[0]));
    EXPECT_EQ(m_owner.added[0]->GetTargets().GetKind(), CMarketEventTargets::KindInstruments);

    auto copy = Make(Dlg::ModeAdd, m_owner.added[0]);
    EXPECT_TRUE(Checked(*copy, Dlg::kStatusActionId));
    EXPECT_TRUE(Checked(*copy, Dlg::kRevertId));
    EXPECT_TRUE(Checked(*copy, Dlg::kInstrumentsRadioId));
    Ok(*copy);
    EXPECT_TRUE(m_prompter.asked.empty());
    ASSERT_EQ(m_owner.added.size(), 2u);
    EXPECT_TRUE(isRevert(m_owner.added[1]));
}
