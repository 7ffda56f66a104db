#pragma once
// A client core over fakes, with the hidden data window on a pumped loop: the
// test is the window thread and pumps the loop.

#include "session/ClientCore.h"
#include "session/ConnectionsStatus.h"
#include "session/HiddenDataWnd.h"
#include "tests/session/SessionFakes.h"
#include "tests/support/FakeClockChangeSource.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"

#include <gtest/gtest.h>

#include <memory>

namespace sessiontest
{
class ClientCoreFixture : public testing::Test, public CHiddenDataWnd::CMsgObserver
{
protected:
    ClientCoreFixture()
        : m_loop(m_clock), m_delayed(m_clock),
          m_core(
              m_delayed,
              [this](IStorePackages&) {
                  auto manager = std::make_unique<FakeConnectionMgr>();
                  m_connections = manager.get();
                  return manager;
              },
              [this](CClientPackageStorage&) { return std::make_unique<FakeChatCollection>(m_journal); },
              CClientCore::CCollectionServices{m_processor, m_durations, m_userInterface, &m_subscriptions}),
          m_status(m_core.GetSessionCollection(), m_userInterface),
          m_window(*this, m_loop, m_clockChanges, m_status, m_core.GetSessionCollection())
    {
        m_core.GetPackageStore().SetConsumerWindow(&m_window, CHiddenDataWnd::kPackagesArrived);
        m_delayed.SetNotifyWindow(&m_window, CHiddenDataWnd::kCallbacksDue);
    }

    ~ClientCoreFixture() override
    {
        m_delayed.Stop();
        m_core.GetPackageStore().SetConsumerWindow(nullptr, 0);
    }

    // The application's side of the window.
    void OnPackagesArrived() override { m_core.ProcessArrivedPackages(); }
    void OnCallbacksDue() override { m_delayed.ExecuteReady(); }
    void OnSettingChange(uint32_t flag, const wchar_t* section) override
    {
        m_journal.push_back("setting change " + std::to_string(flag) + " " +
                            (section ? std::string(section, section + wcslen(section)) : "null"));
    }

    // Drops what is queued (the progress each new session queues).
    void ForgetStoredPackages()
    {
        CorePackageTypes::CPackagePtr package;
        while (m_core.GetPackageStore().TakeNextPackage(package))
            package.reset();
    }

    void Store(CorePackageTypes::CPackage* package) { m_core.GetPackageStore().Store(CorePackageTypes::AdoptPackage(package)); }
    Journal Pump()
    {
        m_journal.clear();
        m_loop.Pump();
        return m_journal;
    }

    Journal m_journal;
    testsupport::FakeMonotonicClock m_clock;
    testsupport::PumpedWindowLoop m_loop;
    testsupport::FakeClockChangeSource m_clockChanges;
    CClientCore::CDelayedActionMgr m_delayed;
    FakeConnectionMgr* m_connections = nullptr;
    FakeProcessor m_processor{m_journal};
    FakeColourDurations m_durations;
    FakeUserInterface m_userInterface{m_journal};
    FakeInstLocSubscriptions m_subscriptions;
    CClientCore m_core;
    Zentry::ServerConnection::CConnectionsStatus m_status;
    CHiddenDataWnd m_window;
};
}
