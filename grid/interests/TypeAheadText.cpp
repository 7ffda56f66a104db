#include "grid/interests/TypeAheadText.h"

#include "grid/views/DelayedStringStore.h"
#include "platform/time/SystemClock.h"

CTypeAheadText::CTypeAheadText(uint64_t timeoutMs, const platform::ISystemClock* clock)
    : m_timeout(timeoutMs), m_clock(clock ? clock : &platform::GetSystemClock())
{
    m_lastKey = NowValue();
}

uint64_t CTypeAheadText::NowValue() const { return platform::FileTimeToValue(m_clock->GetSystemTimeAsFileTime()); }

uint64_t CTypeAheadText::ElapsedMs() const
{
    const uint64_t now = NowValue();
    return now > m_lastKey ? (now - m_lastKey) / 10000 : 0;
}

const std::wstring& CTypeAheadText::AddKey(wchar_t character)
{
    if (ElapsedMs() > m_timeout)
        m_text.clear();
    m_lastKey = NowValue();
    CDelayedStringStore::ApplyTypedKey(m_text, character);
    return m_text;
}

bool CTypeAheadText::IsActive() const { return !m_text.empty() && ElapsedMs() <= m_timeout; }
