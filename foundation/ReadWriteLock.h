#pragma once
// Many readers at once, or one writer alone. Taken only through
// CReadLocker<CReadWriteLock> and CWriteLocker<CReadWriteLock>.
//
// One critical section guards the counters and stays entered by the writer
// while it writes; writers that find readers wait on a semaphore until the
// last reader (or the last write side) hands the lock over. A waiting writer
// does not hold back new readers. The writing thread may take the write side
// again and may take the read side; a reader must not ask for the write side.
// No wait has a time limit.

#include "foundation/CriticalSection.h"

#include <cstdint>
#include <memory>

namespace platform
{
class ISemaphore;
}

namespace Locking
{
class CReadWriteLock
{
public:
    // noSpin gives the inner section spin count 0 instead of 50. Throws
    // kx::_std_exception<std::runtime_error> "CReadWriteLock: Could not
    // create semaphore." when the semaphore cannot be made.
    explicit CReadWriteLock(bool noSpin = false);
    // Only a free lock may be destroyed.
    ~CReadWriteLock();
    CReadWriteLock(const CReadWriteLock&) = delete;
    CReadWriteLock& operator=(const CReadWriteLock&) = delete;

    void LockRead();
    void UnlockRead();
    void LockWrite();
    void UnlockWrite();

    // The level of the inner section, reported by the lockers.
    const CTypeInfo& GetLevelType() const noexcept { return m_section.GetLevelType(); }
    int32_t GetLevel() const noexcept { return m_section.GetLevel(); }
    uint32_t GetSpinCount() const noexcept { return m_section.GetSpinCount(); }

private:
    // Leaves the inner section; when the lock is free and a writer waits,
    // hands it to one waiting writer.
    void LeaveAndWakeWriter();

    uint32_t m_readers = 0;
    uint32_t m_writers = 0;
    CCriticalSection m_section;
    uint32_t m_waiters = 0;
    std::unique_ptr<platform::ISemaphore> m_semaphore;
};
}
