#include "tests/support/FakeRandomSource.h"

namespace testsupport
{
FakeRandomSource::FakeRandomSource() : m_previous(platform::SetRandomSource(this)) {}

FakeRandomSource::~FakeRandomSource() { platform::SetRandomSource(m_previous); }

bool FakeRandomSource::Fill(void* buffer, size_t length)
{
    ++m_fills;
    if (m_fail)
        return false;
    auto* out = static_cast<uint8_t*>(buffer);
    for (size_t i = 0; i < length; ++i)
        out[i] = m_pattern.empty() ? m_next++ : m_pattern[i % m_pattern.size()];
    return true;
}
}
