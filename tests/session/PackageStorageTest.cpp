#include "session/ClientPackageStorage.h"

#include "platform/threads/LoopMessageWindow.h"
#include "session/FrontEndPackage.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/PumpedWindowLoop.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace
{
using CorePackageTypes::CPackagePtr;

constexpr uint32_t kArrived = platform::WM_APP + 1;

CPackagePtr MakePackage(uint32_t owner, uint32_t sequence)
{
    auto package = CorePackageTypes::AdoptPackage(new CFrontEndPackage(200, owner));
    package->SetHeaderWord(sequence);
    return package;
}

// The store's consumer is a window on the pumped loop whose handler drains
// the store, noting (owner, sequence) of every package it takes.
class PackageStore : public testing::Test
{
protected:
    PackageStore()
        : m_loop(m_clock), m_window(m_loop, {kArrived}, [this](uint32_t) {
              CPackagePtr package;
              while (m_store.TakeNextPackage(package))
                  m_taken.emplace_back(package->GetOwnerWord(), package->GetHeaderWord());
              ++m_drains;
          })
    {
    }

    testsupport::FakeMonotonicClock m_clock;
    testsupport::PumpedWindowLoop m_loop;
    CClientPackageStorage m_store;
    platform::CLoopMessageWindow m_window;
    std::vector<std::pair<uint32_t, uint32_t>> m_taken;
    int m_drains = 0;
};
}

TEST_F(PackageStore, PackagesFromSeveralThreadsAreDrainedInOrderOnTheLoopThread)
{
    m_store.SetConsumerWindow(&m_window, kArrived);
    constexpr uint32_t kThreads = 4;
    constexpr uint32_t kEach = 500;
    std::vector<std::thread> connections;
    for (uint32_t t = 0; t < kThreads; ++t)
        connections.emplace_back([this, t] {
            for (uint32_t i = 0; i < kEach; ++i)
                m_store.Store(MakePackage(t, i));
        });
    for (std::thread& connection : connections)
        connection.join();
    // Nothing is handled until the loop thread runs.
    EXPECT_TRUE(m_taken.empty());
    EXPECT_EQ(m_store.GetQueuedCount(), kThreads * kEach);
    EXPECT_EQ(m_loop.PendingCount(), 1u); // the posts coalesced

    m_loop.Pump();
    ASSERT_EQ(m_taken.size(), kThreads * kEach);
    EXPECT_EQ(m_drains, 1);
    std::vector<uint32_t> next(kThreads, 0);
    for (const auto& [owner, sequence] : m_taken)
        EXPECT_EQ(sequence, next.at(owner)++) << "from thread " << owner;
}

TEST_F(PackageStore, PackagesStoredBeforeTheConsumerWaitForTheFirstPostAfterIt)
{
    m_store.Store(MakePackage(1, 0));
    m_store.Store(MakePackage(1, 1));
    m_loop.Pump();
    EXPECT_EQ(m_loop.PostedCount(), 0u);
    EXPECT_TRUE(m_taken.empty());

    m_store.SetConsumerWindow(&m_window, kArrived);
    m_loop.Pump();
    EXPECT_TRUE(m_taken.empty()); // setting the consumer posts nothing
    m_store.Store(MakePackage(1, 2));
    m_loop.Pump();
    EXPECT_EQ(m_taken, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 0}, {1, 1}, {1, 2}}));

    // Detached, the store posts nothing more; the packages wait.
    m_store.SetConsumerWindow(nullptr, 0);
    m_store.Store(MakePackage(1, 3));
    m_loop.Pump();
    EXPECT_EQ(m_taken.size(), 3u);
    EXPECT_EQ(m_store.GetQueuedCount(), 1u);
}

TEST_F(PackageStore, AStoreWhileTheMessageIsQueuedPostsNothingMore)
{
    m_store.SetConsumerWindow(&m_window, kArrived);
    m_store.Store(MakePackage(1, 0));
    EXPECT_EQ(m_loop.PostedCount(), 1u);
    std::thread connection([this] { m_store.Store(MakePackage(2, 0)); });
    connection.join();
    m_store.Store(MakePackage(1, 1));
    EXPECT_EQ(m_loop.PostedCount(), 1u);
    m_loop.Pump();
    EXPECT_EQ(m_taken.size(), 3u);
    m_store.Store(MakePackage(1, 2));
    EXPECT_EQ(m_loop.PostedCount(), 2u);
}

TEST(PackageStoreOwnership, TheStoreHoldsOneReferenceAndReleasesQueuedPackages)
{
    CPackagePtr kept = MakePackage(7, 0);
    {
        CClientPackageStorage store;
        store.StorePackage(kept);
        EXPECT_EQ(kept->GetRefCount(), 2);
        CPackagePtr taken;
        ASSERT_TRUE(store.TakeNextPackage(taken));
        EXPECT_EQ(taken, kept);
        EXPECT_EQ(kept->GetRefCount(), 2); // moved out, not copied
        EXPECT_FALSE(store.TakeNextPackage(taken));
        taken.reset();
        store.StorePackage(kept);
    }
    EXPECT_EQ(kept->GetRefCount(), 1);
}
