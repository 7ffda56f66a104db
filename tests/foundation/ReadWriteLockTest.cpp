#include "foundation/Exception.h"
#include "foundation/ReadLocker.h"
#include "foundation/ReadWriteLock.h"
#include "foundation/WriteLocker.h"
#include "tests/support/SemaphoreProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <latch>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using Locking::CReadWriteLock;
using ReadLocker = Locking::CReadLocker<CReadWriteLock>;
using WriteLocker = Locking::CWriteLocker<CReadWriteLock>;

namespace
{
// Events in the order the threads record them.
class EventLog
{
public:
    void Add(std::string event)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_events.push_back(std::move(event));
    }
    std::vector<std::string> Events() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_events;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
};

// Waits (up to ten seconds) until the thread of this process sleeps in the
// kernel, as a thread blocked on a lock does.
bool AwaitAsleep(pid_t thread)
{
    const std::string path = "/proc/self/task/" + std::to_string(thread) + "/stat";
    for (int i = 0; i < 10000; ++i)
    {
        std::ifstream stat(path);
        std::string line;
        std::getline(stat, line);
        // The state follows the parenthesised command name.
        const size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S')
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class ReadWriteLockTest : public ::testing::Test
{
protected:
    testsupport::SemaphoreProbe probe;
};
}

TEST_F(ReadWriteLockTest, WriterWaitsForEveryReaderAndIsWokenOnceByTheLast)
{
    CReadWriteLock lock;
    std::latch readersIn(3);
    std::latch release[3] = {std::latch(1), std::latch(1), std::latch(1)};
    std::atomic<bool> writerIn{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back([&, i] {
            ReadLocker locker(lock);
            readersIn.count_down();
            release[i].wait();
        });
    readersIn.wait();

    std::thread writer([&] {
        WriteLocker locker(lock);
        writerIn = true;
    });
    probe.WaitUntilWaiting(1);

    for (int i = 0; i < 2; ++i)
    {
        release[i].count_down();
        readers[i].join();
    }
    EXPECT_FALSE(writerIn);
    EXPECT_EQ(0, probe.Releases());

    release[2].count_down();
    readers[2].join();
    writer.join();
    EXPECT_TRUE(writerIn);
    EXPECT_EQ(1, probe.Releases());
    EXPECT_EQ(1, probe.Wakes());
}

TEST_F(ReadWriteLockTest, ReaderWaitsWhileAWriterHolds)
{
    CReadWriteLock lock;
    EventLog log;
    std::optional<WriteLocker> writer;
    writer.emplace(lock);
    std::atomic<pid_t> readerThread{0};
    std::thread reader([&] {
        readerThread = gettid();
        ReadLocker locker(lock);
        log.Add("reader in");
    });
    // The writer leaves only once the reader is asleep inside the lock.
    while (readerThread == 0)
        std::this_thread::yield();
    ASSERT_TRUE(AwaitAsleep(readerThread));
    log.Add("writer out");
    writer.reset();
    reader.join();
    EXPECT_EQ((std::vector<std::string>{"writer out", "reader in"}), log.Events());
    EXPECT_EQ(0, probe.Releases()); // readers never use the semaphore
}

TEST_F(ReadWriteLockTest, WritingThreadTakesTheWriteSideTwiceAndTheReadSide)
{
    CReadWriteLock lock;
    {
        WriteLocker first(lock);
        WriteLocker second(lock);
        ReadLocker read(lock);
    }
    bool otherWriterIn = false;
    std::thread other([&] {
        WriteLocker locker(lock);
        otherWriterIn = true;
    });
    other.join();
    EXPECT_TRUE(otherWriterIn);
    EXPECT_EQ(0, probe.Wakes());
}

TEST_F(ReadWriteLockTest, WaitingWritersAreWokenOneAfterTheOther)
{
    CReadWriteLock lock;
    std::optional<ReadLocker> reader;
    reader.emplace(lock);

    std::latch firstIn(1), firstRelease(1);
    std::atomic<int> writersIn{0};
    auto write = [&] {
        WriteLocker locker(lock);
        if (++writersIn == 1)
        {
            firstIn.count_down();
            firstRelease.wait();
        }
    };
    std::thread a(write), b(write);
    probe.WaitUntilWaiting(2);

    reader.reset();
    firstIn.wait();
    EXPECT_EQ(1, writersIn);
    EXPECT_EQ(1, probe.Releases());
    EXPECT_EQ(1, probe.Waiting()); // the second writer still waits

    firstRelease.count_down();
    a.join();
    b.join();
    EXPECT_EQ(2, writersIn);
    EXPECT_EQ(2, probe.Releases());
    EXPECT_EQ(2, probe.Wakes());
}

TEST_F(ReadWriteLockTest, NewReadersEnterWhileAWriterWaits)
{
    CReadWriteLock lock;
    std::optional<ReadLocker> first;
    first.emplace(lock);
    std::thread writer([&] { WriteLocker locker(lock); });
    probe.WaitUntilWaiting(1);
    bool secondReaderIn = false;
    std::thread second([&] {
        ReadLocker locker(lock);
        secondReaderIn = true;
    });
    second.join();
    EXPECT_TRUE(secondReaderIn);
    EXPECT_EQ(0, probe.Releases());
    first.reset();
    writer.join();
    EXPECT_EQ(1, probe.Wakes());
}

TEST_F(ReadWriteLockTest, ConstructionAndDestruction)
{
    {
        CReadWriteLock spinning;
        CReadWriteLock notSpinning(true);
        EXPECT_EQ(50u, spinning.GetSpinCount());
        EXPECT_EQ(0u, notSpinning.GetSpinCount());
        EXPECT_EQ(2, probe.Alive());
    }
    EXPECT_EQ(0, probe.Alive());

    probe.FailCreation(true);
    try
    {
        CReadWriteLock lock;
        FAIL() << "constructed without a semaphore";
    }
    catch (const kx::_std_exception<std::runtime_error>& e)
    {
        EXPECT_EQ(L"CReadWriteLock: Could not create semaphore.", GetExceptionMessage(e));
    }
}
