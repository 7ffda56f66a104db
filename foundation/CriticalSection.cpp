#include "foundation/CriticalSection.h"

#include "foundation/Exception.h"
#include "foundation/OsVersion.h"

#include <mutex>
#include <new>
#include <system_error>

namespace Locking
{
namespace
{
static_assert(sizeof(std::recursive_mutex) <= 40 && alignof(std::recursive_mutex) <= 8,
              "the section's storage must hold a std::recursive_mutex");

std::recursive_mutex& Mutex(unsigned char* storage) { return *std::launder(reinterpret_cast<std::recursive_mutex*>(storage)); }
}

CCriticalSection::CCriticalSection(uint32_t spinCount) : m_spinCount(spinCount)
{
    if (CreateSection())
        return;
    if (COsVersion().IsAtLeast(COsVersion::WindowsNT4))
        throw kx::_std_exception<std::runtime_error>(L"Could not create critical section");
    // Older platforms gave no answer here, so theirs was not trusted; this
    // platform answers truly, and a section that does not exist cannot be
    // used, so a second failure is reported as it comes.
    new (m_section) std::recursive_mutex();
}

CCriticalSection::~CCriticalSection()
{
    Mutex(m_section).~recursive_mutex();
}

bool CCriticalSection::CreateSection() noexcept
{
    try
    {
        new (m_section) std::recursive_mutex();
        return true;
    }
    catch (const std::system_error&)
    {
        return false;
    }
}

void CCriticalSection::Lock() { Mutex(m_section).lock(); }

void CCriticalSection::Unlock() { Mutex(m_section).unlock(); }

bool CCriticalSection::TryLock() { return Mutex(m_section).try_lock(); }
}
