#include "foundation/ReadWriteLock.h"

#include "foundation/Exception.h"
#include "platform/threads/Semaphore.h"

namespace Locking
{
namespace
{
constexpr uint32_t kSpinCount = 50;
constexpr int32_t kMaximumWaiters = 0x7FFFFFFF;
}

CReadWriteLock::CReadWriteLock(bool noSpin)
    : m_section(noSpin ? 0 : kSpinCount), m_semaphore(platform::CreateSemaphore(0, kMaximumWaiters))
{
    if (!m_semaphore)
        throw kx::_std_exception<std::runtime_error>(L"CReadWriteLock: Could not create semaphore.");
}

CReadWriteLock::~CReadWriteLock() = default;

void CReadWriteLock::LockRead()
{
    m_section.Lock();
    ++m_readers;
    m_section.Unlock();
}

void CReadWriteLock::UnlockRead()
{
    m_section.Lock();
    --m_readers;
    LeaveAndWakeWriter();
}

void CReadWriteLock::LockWrite()
{
    m_section.Lock();
    // A writer already inside can only be this thread (it holds the
    // section), so it takes the write side again at once.
    while (m_readers > 0 && m_writers == 0)
    {
        ++m_waiters;
        m_section.Unlock();
        m_semaphore->Wait();
        m_section.Lock();
    }
    ++m_writers;
    // The section stays entered until the matching UnlockWrite.
}

void CReadWriteLock::UnlockWrite()
{
    --m_writers;
    LeaveAndWakeWriter();
}

void CReadWriteLock::LeaveAndWakeWriter()
{
    if (m_readers == 0 && m_writers == 0 && m_waiters > 0)
    {
        --m_waiters;
        m_section.Unlock();
        m_semaphore->Release(1);
        return;
    }
    m_section.Unlock();
}
}
