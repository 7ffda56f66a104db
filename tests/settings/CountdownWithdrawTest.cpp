// The countdown withdraw under a fake clock: its states as sessions, prices,
// commands and settings arrive, the warning dialog and its texts, the
// withdrawal at expiry (and the report when it fails), the time texts and
// the countdown object's menu.

#include "records/ZQRecord.h"
#include "session/TraderSessionDirectory.h"
#include "settings/CountdownWithdraw.h"
#include "settings/GeneralSettings.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/support/CountdownFakes.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace countdowntest
{
constexpr int32_t kServer = 7;
constexpr int32_t kTrader = 40;

using FakeScheduler = testsupport::FakeCountdownScheduler;
using FakeSessions = testsupport::FakeTraderSessions;

class FakeWarning : public ICountdownWarningWindow
{
public:
    void Show() override { journal.push_back("show"); }
    void Hide() override { journal.push_back("hide"); }
    void SetText(const std::wstring& text) override { texts.push_back(text); }
    void Dismiss() override { journal.push_back("dismiss"); }
    std::vector<std::string> journal;
    std::vector<std::wstring> texts;
};

class FakeUserInterface : public ICountdownUserInterface
{
public:
    ICountdownWarningWindow* GetWarningWindow() override
    {
        ++made;
        return &warning;
    }
    void ReportWithdrawFailure(const std::wstring& text) override { reports.push_back(text); }
    FakeWarning warning;
    int made = 0;
    std::vector<std::wstring> reports;
};

class FakeObject : public ICountdownObject
{
public:
    void ShowTimeLeft(uint32_t ms) override { shown.push_back(ms); }
    std::vector<uint32_t> shown;
};

class CountdownWithdraw : public ::testing::Test
{
protected:
    CountdownWithdraw()
        : options(dir.Path().wstring(), dir.Path().wstring()), manager(clock),
          countdown(sessions, options, manager, userInterface, clock, MakeScheduler())
    {
        recordstest::EnsurePriceRecordTypes();
        options.GetGeneralSettings().SetWithholdPrices(true);
        sessions.sessions[kServer] = {kTrader, true, true, true};
    }

    std::unique_ptr<ICountdownScheduler> MakeScheduler()
    {
        auto made = std::make_unique<FakeScheduler>(clock);
        scheduler = made.get();
        return made;
    }

    // Runs every callback due within the next ms milliseconds, in order,
    // moving the clock to each.
    void Run(uint64_t ms) { scheduler->Run(ms, countdown); }

    // An object on a sheet and a trader's session: waiting for a live price.
    void Ready(uint32_t defaultMs = 600000, uint32_t warningMs = 120000)
    {
        options.GetCountdownSettings().SetDefaultValue(defaultMs);
        options.GetCountdownSettings().SetWarningDlgValue(warningMs);
        countdown.RegisterObject(1, object);
        countdown.SessionAdded(kServer);
        Run(0);
        ASSERT_EQ(countdown.GetState(), CountdownWaitingForLivePrice);
    }

    static CZQRecord Price(int32_t owner, uint32_t state, int32_t orderId = 1)
    {
        CZQRecord record;
        record.SetPriceLocator(CPriceLocator(CEngineId(11), COrderId(orderId)));
        record.SetPriceOwnerId(owner);
        record.SetState(state);
        return record;
    }

    testsupport::TempDir dir;
    testsupport::FakeMonotonicClock clock{1000};
    CToolsOptionsManager options;
    CTimedCallbackManager manager;
    FakeSessions sessions;
    FakeUserInterface userInterface;
    FakeScheduler* scheduler = nullptr;
    CCountdownWithdraw countdown;
    FakeObject object;
};

TEST_F(CountdownWithdraw, WithoutACountdownObjectNothingIsQueued)
{
    countdown.SessionAdded(kServer);
    EXPECT_EQ(countdown.GetState(), CountdownWaitingForLivePrice);
    countdown.PostStart();
    countdown.ApplyCallBack(CCountdownCallBack(CCountdownCallBack::Command, 0, 0, CCountdownCallBack::Start));
    EXPECT_TRUE(scheduler->due.empty());
    EXPECT_EQ(countdown.GetState(), CountdownWaitingForLivePrice);

    // Not a trader, or nothing to withdraw: off.
    countdown.SessionRemoved(kServer);
    EXPECT_EQ(countdown.GetState(), CountdownOff);
    options.GetGeneralSettings().SetWithholdPrices(false);
    countdown.SessionAdded(kServer);
    EXPECT_EQ(countdown.GetState(), CountdownOff);
    options.GetGeneralSettings().SetRemovePrices(true);
    options.GetCountdownSettings().SetCountdownEnabled(false);
    countdown.SessionRemoved(kServer);
    countdown.SessionAdded(kServer);
    EXPECT_EQ(countdown.GetState(), CountdownDisabled);
}

// A live price of a trader user starts the countdown; the user pauses and
// resumes it, or stops it until the next live price.
TEST_F(CountdownWithdraw, LivePricesStartItAndTheUserStopsIt)
{
    Ready();
    // Not live, not a trader user's, withheld: nothing.
    countdown.PriceInserted(Price(kTrader, 0x2));
    countdown.PriceInserted(Price(kTrader + 1, 0x1));
    countdown.PriceInserted(Price(kTrader, 0x1 | 0x1000000));
    EXPECT_EQ(countdown.GetState(), CountdownWaitingForLivePrice);

    countdown.PriceInserted(Price(kTrader, 0x1));
    EXPECT_EQ(countdown.GetState(), CountdownRunning);
    Run(2500);
    EXPECT_EQ(object.shown, (std::vector<uint32_t>{600000, 600000, 599000, 598000}));
    EXPECT_EQ(countdown.GetTimeLeft(), 597500u);
    EXPECT_EQ(countdown.GetTimeText(), L"00:09:57");

    countdown.PostPauseByUser();
    Run(0);
    EXPECT_EQ(countdown.GetState(), CountdownPausedByUser);
    Run(5000);
    EXPECT_EQ(countdown.GetTimeLeft(), 597500u);
    countdown.PostResume();
    Run(500);
    EXPECT_EQ(countdown.GetState(), CountdownRunning);
    EXPECT_EQ(countdown.GetTimeLeft(), 597000u);

    countdown.PostStopAndWait();
    Run(3000);
    EXPECT_EQ(countdown.GetState(), CountdownWaitingForLivePrice);
    EXPECT_EQ(countdown.GetTimeLeft(), 597000u);
    // An update of the same price that is not withheld does not count.
    const CZQRecord previous = Price(kTrader, 0x1);
    countdown.PriceUpdated(&previous, Price(kTrader, 0x1));
    EXPECT_EQ(countdown.GetState(), CountdownWaitingForLivePrice);
    countdown.PriceUpdated(&previous, Price(kTrader, 0x1, 2));
    EXPECT_EQ(countdown.GetState(), CountdownRunning);
}

// At zero every connected trader session's prices are withdrawn, the time
// goes back to the reset value, and the countdown waits for a live price; a
// withdrawal that fails is reported.
TEST_F(CountdownWithdraw, ExpiryWithdrawsAndWaitsForTheNextLivePrice)
{
    sessions.sessions[8] = {41, true, false, true};
    sessions.sessions[9] = {42, true, true, false};
    Ready(150000);
    countdown.SessionAdded(8);
    countdown.SessionAdded(9);
    countdown.PriceInserted(Price(kTrader, 0x1));
    Run(29000);
    EXPECT_EQ(userInterface.warning.journal, std::vector<std::string>{});
    Run(1000);
    EXPECT_EQ(userInterface.warning.journal, std::vector<std::string>{"show"});
    EXPECT_EQ(userInterface.warning.texts.back(), L"All your prices will be withdrawn in 120 seconds");
    Run(120000);
    EXPECT_EQ(sessions.withdrawn, (std::vector<std::pair<int32_t, int32_t>>{{kServer, kTrader}, {9, 42}}));
    EXPECT_EQ(countdown.GetState(), CountdownWaitingForLivePrice);
    EXPECT_EQ(countdown.GetTimeLeft(), 150000u);
    EXPECT_EQ(userInterface.warning.journal.back(), "hide");
    EXPECT_FALSE(countdown.IsWarningDismissed());
    ASSERT_EQ(userInterface.reports.size(), 1u);
    EXPECT_EQ(userInterface.reports[0],
              L"The countdown could not withdraw your prices from one or more servers:\n   * Ann: Refused.");

    // A withheld price does not start it again; a live one does.
    countdown.PriceInserted(Price(kTrader, 0x1 | 0x1000000));
    EXPECT_EQ(countdown.GetState(), CountdownWaitingForLivePrice);
    countdown.PriceInserted(Price(kTrader, 0x1));
    EXPECT_EQ(countdown.GetState(), CountdownRunning);
}

// A countdown shorter than the warning starts with the dialog dismissed; the
// dialog's text counts whole seconds, a remainder above 500 ms rounding up.
TEST_F(CountdownWithdraw, TheWarning)
{
    Ready(90000);
    countdown.PostStart();
    Run(90000 - 1);
    EXPECT_EQ(userInterface.made, 1);
    EXPECT_EQ(userInterface.warning.journal, std::vector<std::string>{"dismiss"});
    EXPECT_EQ(userInterface.warning.texts.front(), L"All your prices will be withdrawn in 90 seconds");

    for (const uint32_t remaining : {10500u, 10501u})
    {
        countdown.PostSetTime(remaining);
        countdown.PostStart();
        userInterface.warning.texts.clear();
        Run(remaining);
        ASSERT_GE(userInterface.warning.texts.size(), 11u);
        EXPECT_EQ(userInterface.warning.texts[9],
                  remaining == 10500u ? L"All your prices will be withdrawn in 1 seconds"
                                      : L"All your prices will be withdrawn in 2 seconds");
    }

    // The dialog's reset: the dialog is dismissed and a reset posted, which
    // brings the countdown back to its reset value.
    userInterface.warning.journal.clear();
    countdown.OnWarningReset();
    EXPECT_EQ(userInterface.warning.journal, std::vector<std::string>{"dismiss"});
    EXPECT_TRUE(countdown.IsWarningDismissed());
    Run(0);
    EXPECT_EQ(countdown.GetTimeLeft(), countdown.GetResetValue());
}

TEST_F(CountdownWithdraw, SettingTheTimeWhilePausedByTheUserFromRunningRestarts)
{
    Ready();
    countdown.PostStart();
    Run(0);
    // A start drops the callbacks still waiting: each step runs on its own.
    countdown.PostPauseByUser();
    Run(0);
    ASSERT_EQ(countdown.GetState(), CountdownPausedByUser);
    countdown.PostSetTime(300000);
    Run(1000);
    EXPECT_EQ(countdown.GetState(), CountdownRunning);
    EXPECT_EQ(countdown.GetTimeLeft(), 299000u);
    // The time set also became the default.
    EXPECT_EQ(countdown.GetResetValue(), 300000u);
    EXPECT_EQ(options.GetCountdownSettings().GetDefaultValue(), 300000u);

    // From a pause the user made while waiting: the waiting state returns.
    countdown.PostStopAndWait();
    Run(0);
    countdown.PostPauseByUser();
    Run(0);
    countdown.PostSetTime(200000);
    Run(0);
    EXPECT_EQ(countdown.GetState(), CountdownWaitingForLivePrice);
    EXPECT_EQ(countdown.GetTimeLeft(), 200000u);
}

TEST_F(CountdownWithdraw, SettingsAndTheLastSessionSwitchItOff)
{
    Ready();
    countdown.PostStart();
    Run(1000);
    options.GetCountdownSettings().SetCountdownEnabled(false);
    options.NotifyListeners(CToolsOptionsManager::Countdown);
    EXPECT_EQ(countdown.GetState(), CountdownDisabled);
    options.GetCountdownSettings().SetCountdownEnabled(true);
    options.NotifyListeners(CToolsOptionsManager::Countdown);
    EXPECT_EQ(countdown.GetState(), CountdownWaitingForLivePrice);
    options.GetGeneralSettings().SetWithholdPrices(false);
    options.NotifyListeners(CToolsOptionsManager::Connections);
    EXPECT_EQ(countdown.GetState(), CountdownOff);
    options.GetGeneralSettings().SetWithholdPrices(true);
    options.NotifyListeners(CToolsOptionsManager::Connections);
    countdown.PostStart();
    Run(0);
    ASSERT_EQ(countdown.GetState(), CountdownRunning);
    countdown.SessionRemoved(kServer);
    EXPECT_EQ(countdown.GetState(), CountdownOff);
    EXPECT_TRUE(scheduler->due.size() <= 1u); // at most the pause's refresh
}

TEST(CountdownTimeText, HalfSecondsRoundUpButNeverPastTheDay)
{
    const struct
    {
        uint32_t ms;
        const wchar_t* text;
    } cases[] = {
        {0, L"00:00:00"},         {59500, L"00:00:59"},     {59501, L"00:01:00"},
        {3599500, L"00:59:59"},   {3599501, L"01:00:00"},   {86399600, L"23:59:59"},
        {86398600, L"23:59:59"},  {360000000, L"100:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCountdownWithdraw::FormatTime(c.ms), c.text) << c.ms;
}

TEST_F(CountdownWithdraw, TheMenuFollowsTheState)
{
    using Item = CCountdownWithdraw::CMenuItem;
    const Item properties{32873, L"Properties...", 0};
    const std::wstring reset = L"Reset to 00:10:00";
    EXPECT_EQ(countdown.BuildMenu(1, 600000),
              (std::vector<Item>{{33014, L"Start", 4}, {33016, reset, 4}, {33018, L"Enable Countdown", 0}, properties}));
    for (const int32_t state : {2, 4})
        EXPECT_EQ(countdown.BuildMenu(state, 600000),
                  (std::vector<Item>{{33014, L"Start", 0}, {33016, reset, 0}, {33018, L"Disable Countdown", 0},
                                     properties}));
    EXPECT_EQ(countdown.BuildMenu(3, 600000), (std::vector<Item>{{33015, L"Pause until live price", 0},
                                                                 {33016, reset, 0},
                                                                 {33018, L"Disable Countdown", 0},
                                                                 properties}));
    for (const int32_t state : {0, 5})
        EXPECT_EQ(countdown.BuildMenu(state, 600000), std::vector<Item>{properties});
    options.GetGeneralSettings().SetWithholdPrices(false);
    EXPECT_EQ(countdown.BuildMenu(3, 600000), std::vector<Item>{properties});
}
}
