#include "tests/support/FakeOsVersion.h"

namespace testsupport
{
FakeOsVersion::FakeOsVersion() : m_previous(platform::SetOsVersionSource(this)) {}

FakeOsVersion::~FakeOsVersion() { platform::SetOsVersionSource(m_previous); }

void FakeOsVersion::Set(uint32_t platformId, uint32_t major, uint32_t minor, uint32_t build)
{
    m_info = OSVERSIONINFO();
    m_info.dwPlatformId = platformId;
    m_info.dwMajorVersion = major;
    m_info.dwMinorVersion = minor;
    m_info.dwBuildNumber = build;
    m_answers = true;
}

void FakeOsVersion::Fail() { m_answers = false; }

bool FakeOsVersion::Read(OSVERSIONINFO& info)
{
    ++m_reads;
    if (!m_answers)
        return false;
    const uint32_t size = info.dwOSVersionInfoSize;
    info = m_info;
    info.dwOSVersionInfoSize = size;
    return true;
}
}
