#pragma once
// The system's mutual-exclusion primitive. Ownership is per thread and
// recursive: a thread that holds the section enters it again at once, and
// leaves it once per entry. Taken only through the lockers of
// foundation/Locker.h.

#include "foundation/TypeInfo.h"

#include <cstdint>

namespace Locking
{
class CCriticalSection
{
public:
    // The spin count is kept for reference; waiting threads do not spin.
    // Throws kx::_std_exception<std::runtime_error> "Could not create
    // critical section" when the section cannot be made.
    explicit CCriticalSection(uint32_t spinCount = 0);
    ~CCriticalSection();
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    // Enters, waiting without limit.
    void Lock();
    // Leaves once.
    void Unlock();
    // Enters without waiting; false when another thread holds the section.
    bool TryLock();

    // The lock level: the level class's type (CTypeInfo::NullType unless
    // set) and the level (0 unless set). The system leaves both unset.
    const CTypeInfo& GetLevelType() const noexcept { return m_levelType; }
    int32_t GetLevel() const noexcept { return m_level; }
    uint32_t GetSpinCount() const noexcept { return m_spinCount; }

private:
    bool CreateSection() noexcept;

    CTypeInfo m_levelType;
    int32_t m_level = 0;
    uint32_t m_spinCount;
    // The recursive mutex itself, kept in place so this header stays light.
    alignas(8) unsigned char m_section[40];
};
}
