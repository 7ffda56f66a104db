#include <gtest/gtest.h>

#include "actions/CountdownCallBack.h"
#include "platform/system/DebugOutput.h"
#include "settings/ConnectedPermissions.h"
#include "settings/CountdownMenuState.h"
#include "settings/ExpiryDurations.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/tradingdb/CheckPermissions.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/settings/ScopedToolsOptions.h"
#include "tests/support/TempDir.h"

namespace
{
class Permissions : public ICheckPermissions
{
public:
    explicit Permissions(std::set<int32_t> granted) : m_granted(std::move(granted)) {}
    bool HasUserRight(int32_t right, int32_t level) const override
    {
        ++asked;
        return level == 2 && m_granted.count(right) != 0;
    }
    bool HasInstrumentPermission(const CInstLocator&, uint32_t) const override { return false; }
    bool HasCompanyPermission(int32_t, uint8_t, uint32_t) const override { return false; }
    bool HasUserPermission(int32_t, uint32_t) const override { return false; }
    bool CheckTradePermissions(const CInstLocator&, int32_t, int32_t, int32_t, uint32_t) const override
    {
        return false;
    }
    bool CheckTradePermissionsEx(const CInstLocator&, int32_t, int32_t, int32_t, uint32_t, int32_t&) const override
    {
        return false;
    }
    mutable int asked = 0;

private:
    std::set<int32_t> m_granted;
};

class Withdraw : public ICountdownWithdraw
{
public:
    Withdraw() { m_previous = SetCountdownWithdraw(this); }
    ~Withdraw() override { SetCountdownWithdraw(m_previous); }
    void ApplyCallBack(const CCountdownCallBack& callback) override
    {
        applied.emplace_back(callback.GetKind(), callback.GetCommand());
    }
    std::vector<std::pair<int32_t, int32_t>> applied;

private:
    ICountdownWithdraw* m_previous;
};

class Listener : public CToolsOptionsManager::COptionsListener
{
public:
    void OnOptionsChanged(int32_t kind) override { kinds.push_back(kind); }
    std::vector<int32_t> kinds;
};
}

TEST(ConnectedPermissions, AllGrant)
{
    CConnectedPermissions& connected = CConnectedPermissions::Instance();
    EXPECT_FALSE(connected.AllGrant(21, 2));
    Permissions both({21, 22});
    Permissions designOnly({21});
    connected.Add(both);
    EXPECT_TRUE(connected.AllGrant(22, 2));
    EXPECT_FALSE(connected.AllGrant(22, 1));
    connected.Add(designOnly);
    connected.Add(designOnly);
    EXPECT_TRUE(connected.AllGrant(CConnectedPermissions::kDesignModeRight, 2));
    EXPECT_FALSE(connected.AllGrant(CConnectedPermissions::kNoDoubleDealConfirmationRight, 2));
    // The scan stops at the first refusal.
    designOnly.asked = 0;
    EXPECT_FALSE(connected.AllGrant(22, 2));
    EXPECT_EQ(designOnly.asked, 1);
    connected.Remove(designOnly);
    EXPECT_TRUE(connected.AllGrant(22, 2));
    connected.Remove(both);
    EXPECT_FALSE(connected.AllGrant(21, 2));
}

TEST(CountdownMenuState, TheSwitchFollowsTheState)
{
    testsupport::TempDir dir;
    CToolsOptionsManager options(dir.Path().wstring(), dir.Path().wstring());
    testsupport::FakeMonotonicClock clock;
    CTimedCallbackManager manager(clock);
    Listener listener;
    options.AddListener(CToolsOptionsManager::Countdown, listener);
    for (int32_t state = 0; state <= 5; ++state)
    {
        SCOPED_TRACE(state);
        // Stored whatever the flag held before.
        options.GetCountdownSettings().SetCountdownEnabled(state == 3 || state == 4);
        listener.kinds.clear();
        const CountdownMenuState menu{state, 600000};
        EXPECT_TRUE(menu.HandleCommand(33018, manager, options));
        EXPECT_EQ(options.GetCountdownSettings().GetCountdownEnabled(), state != 3 && state != 4);
        EXPECT_EQ(listener.kinds, std::vector<int32_t>{8});
    }
    listener.kinds.clear();
    const CountdownMenuState menu{3, 600000};
    EXPECT_FALSE(menu.HandleCommand(33017, manager, options));
    EXPECT_FALSE(menu.HandleCommand(0, manager, options));
    EXPECT_TRUE(listener.kinds.empty());
}

TEST(CountdownMenuState, CommandsAreQueuedForTheWithdraw)
{
    testsupport::TempDir dir;
    CToolsOptionsManager options(dir.Path().wstring(), dir.Path().wstring());
    testsupport::FakeMonotonicClock clock;
    CTimedCallbackManager manager(clock);
    Withdraw withdraw;
    const CountdownMenuState menu{4, 600000};

    // Refused while the worker is not running: nothing queued, the refusal
    // written out, the command still handled.
    std::vector<std::wstring> lines;
    auto previous = platform::SetDebugOutputSink([&lines](const std::wstring& line) { lines.push_back(line); });
    EXPECT_TRUE(menu.HandleCommand(33014, manager, options));
    platform::SetDebugOutputSink(previous);
    EXPECT_EQ(manager.GetPendingCount(), 0u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], L"The countdown start was not queued: the timed callbacks are not running.");

    ASSERT_TRUE(manager.Start());
    ASSERT_TRUE(clock.AwaitSleeper(1));
    EXPECT_TRUE(menu.HandleCommand(33014, manager, options));
    EXPECT_TRUE(menu.HandleCommand(33015, manager, options));
    EXPECT_TRUE(menu.HandleCommand(33016, manager, options));
    // Nothing changes until the queued callbacks run on the window thread.
    EXPECT_TRUE(withdraw.applied.empty());
    // The worker moves the due callbacks to the ready queue and sleeps again.
    for (int round = 0; round < 10 && manager.GetReadyCount() < 3; ++round)
        ASSERT_TRUE(clock.AwaitSleeper(clock.WaitsBegun() + 1));
    EXPECT_EQ(manager.ExecuteReady(), 3u);
    manager.Stop();
    EXPECT_EQ(withdraw.applied, (std::vector<std::pair<int32_t, int32_t>>{
                                    {CCountdownCallBack::Command, CCountdownCallBack::Start},
                                    {CCountdownCallBack::Command, CCountdownCallBack::PauseUntilLivePrice},
                                    {CCountdownCallBack::Reset, CCountdownCallBack::NoCommand}}));
}

TEST(CountdownMenuState, PropertiesOpenTheCountdownSettings)
{
    testsupport::TempDir dir;
    CToolsOptionsManager options(dir.Path().wstring(), dir.Path().wstring());
    testsupport::FakeMonotonicClock clock;
    CTimedCallbackManager manager(clock);
    bool countdownOnly = false;
    int runs = 0;
    class Dialog : public CToolsOptionsManager::IOptionsDialog
    {
    public:
        explicit Dialog(int& runs) : m_runs(runs) {}
        bool ApplyPageIfModified(int32_t) override { return false; }
        void SelectPage(int32_t) override {}
        void SetFocus() override {}
        void RunModal(int32_t start) override { m_runs += start == 8 ? 1 : 100; }

    private:
        int& m_runs;
    };
    options.SetDialogFactory([&](void* parent, bool onlyCountdown) {
        EXPECT_EQ(parent, nullptr);
        countdownOnly = onlyCountdown;
        return std::make_unique<Dialog>(runs);
    });
    EXPECT_TRUE((CountdownMenuState{1, 0}.HandleCommand(32873, manager, options)));
    EXPECT_TRUE(countdownOnly);
    EXPECT_EQ(runs, 1);
}

TEST(ExpiryDurations, TheDefaultComesFromTheProgramsGeneralSettings)
{
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir / "ToolsOptions.cfg",
                                std::string("\xFF\xFE", 2) + [] {
                                    std::string ascii = "1,\n\"DataMgrOjectCount\",1,\n\"General\",0,\n"
                                                        "\"DetailCount\",1,\n\"PriceExpiryDefaultInsertDuration\","
                                                        "\"900\",\n";
                                    std::string wide;
                                    for (char c : ascii)
                                        wide += std::string{c, '\0'};
                                    return wide;
                                }());
    const testsupport::CScopedToolsOptions options(dir.Path().wstring());
    EXPECT_EQ(GetDefaultPriceExpiryDuration(), 900u);
}
