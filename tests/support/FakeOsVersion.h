#pragma once
// Stands in for the running system's version information while it lives:
// answers the version it was given, or fails until it is given one.

#include "platform/system/OsVersionInfo.h"

#include <atomic>
#include <cstdint>

namespace testsupport
{
class FakeOsVersion : public platform::IOsVersionSource
{
public:
    FakeOsVersion();
    ~FakeOsVersion() override;
    FakeOsVersion(const FakeOsVersion&) = delete;
    FakeOsVersion& operator=(const FakeOsVersion&) = delete;

    void Set(uint32_t platformId, uint32_t major, uint32_t minor, uint32_t build = 0);
    void Fail();
    // How often the platform was asked.
    int Reads() const noexcept { return m_reads; }

    bool Read(OSVERSIONINFO& info) override;

private:
    IOsVersionSource* m_previous;
    bool m_answers = false;
    OSVERSIONINFO m_info;
    std::atomic<int> m_reads{0};
};
}
