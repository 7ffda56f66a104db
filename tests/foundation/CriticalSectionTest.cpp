#include "foundation/CriticalSection.h"
#include "foundation/Locker.h"
#include "foundation/ReadLocker.h"
#include "foundation/ReadWriteLock.h"
#include "foundation/WriteLocker.h"

#include <gtest/gtest.h>

#include <latch>
#include <stdexcept>
#include <thread>

using Locking::CCriticalSection;
using Locking::CLocker;

namespace
{
// Whether another thread can enter the section now (leaving it again at once).
bool OtherThreadCanEnter(CCriticalSection& section)
{
    bool entered = false;
    std::thread other([&] {
        entered = section.TryLock();
        if (entered)
            section.Unlock();
    });
    other.join();
    return entered;
}

// A lock without levels whose enter operation may fail.
struct ProxyLock
{
    bool failToLock = false;
    int locks = 0;
    int unlocks = 0;
    void Lock()
    {
        if (failToLock)
            throw std::runtime_error("cannot lock");
        ++locks;
    }
    void Unlock() { ++unlocks; }
};
}

TEST(CriticalSection, NestedLockersOnOneThreadThenAnotherThreadEnters)
{
    CCriticalSection section;
    {
        CLocker<CCriticalSection> outer(section);
        {
            CLocker<CCriticalSection> inner(section);
            EXPECT_FALSE(OtherThreadCanEnter(section));
        }
        EXPECT_FALSE(OtherThreadCanEnter(section));
    }
    EXPECT_TRUE(OtherThreadCanEnter(section));
}

TEST(CriticalSection, TryLockFailsOnlyWhileAnotherThreadHolds)
{
    CCriticalSection section(4000); // the spin count is accepted
    EXPECT_EQ(4000u, section.GetSpinCount());
    std::latch held(1), checked(1);
    std::thread holder([&] {
        CLocker<CCriticalSection> locker(section);
        held.count_down();
        checked.wait();
    });
    held.wait();
    EXPECT_FALSE(section.TryLock());
    checked.count_down();
    holder.join();
    ASSERT_TRUE(section.TryLock());
    EXPECT_TRUE(section.TryLock()); // the owner enters again
    section.Unlock();
    section.Unlock();
    EXPECT_TRUE(OtherThreadCanEnter(section));
}

TEST(CriticalSection, AnExceptionInTheScopeLeavesTheSection)
{
    CCriticalSection section;
    std::latch held(1), waiterReady(1);
    bool waiterEntered = false;
    std::thread thrower([&] {
        try
        {
            CLocker<CCriticalSection> locker(section);
            held.count_down();
            waiterReady.wait();
            throw std::runtime_error("failed inside the scope");
        }
        catch (const std::runtime_error&)
        {
        }
    });
    std::thread waiter([&] {
        held.wait();
        waiterReady.count_down();
        CLocker<CCriticalSection> locker(section); // waits for the thrower
        waiterEntered = true;
    });
    thrower.join();
    waiter.join();
    EXPECT_TRUE(waiterEntered);
    EXPECT_TRUE(OtherThreadCanEnter(section));
}

TEST(CriticalSection, LockersDescribeTheirLock)
{
    int site = 0;
    const void* address = &site;
    CCriticalSection section;
    {
        CLocker<CCriticalSection> locker(section, address);
        const Locking::CLockRef& ref = locker;
        EXPECT_EQ(CTypeInfo(typeid(CTypeInfo::NullType)), ref.GetLevelType());
        EXPECT_TRUE(ref.GetLevelType().IsNull());
        EXPECT_EQ(0, ref.GetLevel());
        EXPECT_EQ(CTypeInfo(typeid(void)), ref.GetOperationType());
        EXPECT_EQ(&section, ref.GetLock());
        EXPECT_EQ(address, ref.GetCodeAddress());
    }
    Locking::CReadWriteLock rw;
    {
        Locking::CReadLocker<Locking::CReadWriteLock> reader(rw, address);
        EXPECT_EQ(CTypeInfo(typeid(Locking::ReadLockOperation)), reader.GetOperationType());
        EXPECT_TRUE(reader.GetLevelType().IsNull());
        EXPECT_EQ(0, reader.GetLevel());
        EXPECT_EQ(&rw, reader.GetLock());
    }
    {
        Locking::CWriteLocker<Locking::CReadWriteLock> writer(rw, address);
        EXPECT_EQ(CTypeInfo(typeid(Locking::WriteLockOperation)), writer.GetOperationType());
        EXPECT_EQ(address, writer.GetCodeAddress());
    }
    ProxyLock proxy;
    {
        CLocker<ProxyLock> locker(proxy);
        EXPECT_TRUE(locker.GetLevelType().IsNull());
        EXPECT_EQ(0, locker.GetLevel());
        EXPECT_NE(nullptr, locker.GetCodeAddress());
    }
    EXPECT_EQ(1, proxy.locks);
    EXPECT_EQ(1, proxy.unlocks);
}

TEST(CriticalSection, ALockThatFailsIsNotReleased)
{
    ProxyLock proxy;
    proxy.failToLock = true;
    EXPECT_THROW(CLocker<ProxyLock> locker(proxy), std::runtime_error);
    EXPECT_EQ(0, proxy.unlocks);
}
