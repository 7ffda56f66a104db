#include "tests/session/ClientCoreFixture.h"

namespace
{
using namespace sessiontest;

class HiddenDataWindow : public ClientCoreFixture
{
protected:
    HiddenDataWindow()
    {
        m_connections->known = {5, 7};
        ForgetStoredPackages();
        m_core.GetSessionCollection().AddSession(m_seven);
        m_core.GetSessionCollection().AddSession(m_five);
        EXPECT_TRUE(m_window.Create());
    }

    // The notifications waiting in the store: (owner, type).
    std::vector<std::pair<uint32_t, uint32_t>> QueuedNotifications()
    {
        std::vector<std::pair<uint32_t, uint32_t>> queued;
        CorePackageTypes::CPackagePtr package;
        while (m_core.GetPackageStore().TakeNextPackage(package))
            queued.emplace_back(package->GetOwnerWord(),
                                static_cast<const CZentryInternalNotification&>(*package).GetNotificationType());
        return queued;
    }

    FakeSession m_seven{7, m_core.GetSessionCollection(), m_delayed, m_journal};
    FakeSession m_five{5, m_core.GetSessionCollection(), m_delayed, m_journal};
};
}

TEST_F(HiddenDataWindow, AClockChangeQueuesATimeChangedNotificationPerSessionWhileOneIsConnected)
{
    // No session connected: nothing is queued.
    ASSERT_TRUE(m_clockChanges.ChangeClock());
    m_core.GetPackageStore().SetConsumerWindow(nullptr, 0); // keep what is queued
    m_loop.Pump();
    EXPECT_TRUE(QueuedNotifications().empty());

    m_seven.connected = true;
    m_core.GetSessionCollection().ProcessConnectionProgress(
        CComsProgressPackage(7, CComsProgressPackage::SessionStarted)); // recount
    ASSERT_EQ(m_status.GetConnectedCount(), 1u);
    ASSERT_TRUE(m_clockChanges.ChangeClock());
    ASSERT_TRUE(m_clockChanges.ChangeClock()); // coalesces with the first
    m_loop.Pump();
    EXPECT_EQ(QueuedNotifications(), (std::vector<std::pair<uint32_t, uint32_t>>{
                                         {5, CZentryInternalNotification::TimeChanged},
                                         {7, CZentryInternalNotification::TimeChanged}}));
}

TEST_F(HiddenDataWindow, SettingChangesGoStraightToTheObserver)
{
    m_window.SendSettingChange(0, L"intl");
    m_window.SendSettingChange(1, nullptr);
    EXPECT_EQ(m_journal, (Journal{"setting change 0 intl", "setting change 1 null"}));
    EXPECT_FALSE(m_window.PostMessage(platform::WM_WININICHANGE)); // sent, never posted
}

TEST_F(HiddenDataWindow, DueCallbacksRunThroughTheWindowOnTheWindowThread)
{
    struct Callback : CBaseCallbackAction
    {
        explicit Callback(Journal& journal) : journal(journal) {}
        void Execute() override { journal.push_back("callback ran"); }
        Journal& journal;
    };
    ASSERT_TRUE(m_delayed.Start());
    ASSERT_TRUE(m_clock.AwaitSleeper(1));
    std::unique_ptr<CBaseCallbackAction> callback = std::make_unique<Callback>(m_journal);
    ASSERT_TRUE(m_delayed.ScheduleAction(250, callback, nullptr));
    ASSERT_TRUE(m_clock.AwaitSleeper(2));
    m_clock.Advance(250);
    ASSERT_TRUE(m_clock.AwaitSleeper(3));
    EXPECT_EQ(m_delayed.GetReadyCount(), 1u);
    EXPECT_EQ(Pump(), Journal{"callback ran"});
}

TEST_F(HiddenDataWindow, StopsWatchingTheClockWhenDestroyedAndFailsWhenItCannotWatch)
{
    testsupport::FakeClockChangeSource refusing;
    refusing.refuseStart = true;
    CHiddenDataWnd failed(*this, m_loop, refusing, m_status, m_core.GetSessionCollection());
    EXPECT_FALSE(failed.Create());

    testsupport::FakeClockChangeSource watched;
    {
        CHiddenDataWnd window(*this, m_loop, watched, m_status, m_core.GetSessionCollection());
        ASSERT_TRUE(window.Create());
        EXPECT_TRUE(watched.IsWatching());
    }
    EXPECT_FALSE(watched.IsWatching());
}
