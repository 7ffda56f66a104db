#include "packages/ActiveSessionFinder.h"

#include "foundation/SystemTime.h"
#include "platform/text/OleDateTime.h"

#include <cmath>

namespace nsTradingSessions
{
namespace
{
constexpr uint64_t kTicksPerMillisecond = 10000;

bool OleDateFromFileTime(uint64_t time, double& date)
{
    SYSTEMTIME st;
    if (!platform::FileTimeToSystemTime(platform::FileTimeFromValue(time), st))
        return false;
    const platform::OleDateTime ole(st);
    if (!ole.IsValid())
        return false;
    date = ole.GetDate();
    return true;
}

// Midnight of an OLE date's day as a FILETIME value; 0 when it does not
// convert.
uint64_t MidnightOf(double date)
{
    SYSTEMTIME st;
    if (!platform::OleDateTime(std::trunc(date)).GetAsSystemTime(st))
        return 0;
    return SystemTimeToUInt64(st);
}

// Spans and instants stop at the largest FILETIME instead of wrapping, so a
// session of an absurd length ends after every time asked about rather than
// before it.
uint64_t SpanTicks(const CSystemTimeSpan& span) noexcept
{
    const int64_t milliseconds = span.TotalMilliseconds();
    if (milliseconds <= 0)
        return 0;
    if (static_cast<uint64_t>(milliseconds) > platform::kMaxFileTime / kTicksPerMillisecond)
        return platform::kMaxFileTime;
    return static_cast<uint64_t>(milliseconds) * kTicksPerMillisecond;
}

uint64_t AddTicks(uint64_t instant, uint64_t ticks) noexcept
{
    return ticks > platform::kMaxFileTime || instant > platform::kMaxFileTime - ticks ? platform::kMaxFileTime
                                                                                     : instant + ticks;
}
}

CTradingSession NoActiveSession()
{
    CTradingSession session(0, NoPriceAction, NoAuction);
    session.SetName(L"No Active Session");
    return session;
}

CActiveSessionFinder::CActiveSessionFinder(const CSeriesOfSessions& series, uint64_t time, uint32_t leadMs)
    : m_series(series), m_lead(static_cast<uint64_t>(leadMs) * kTicksPerMillisecond), m_current(NoActiveSession()),
      m_candidate(series.GetSessions().begin())
{
    double date = 0;
    if (series.GetSessions().empty() || !OleDateFromFileTime(time, date))
        return;
    m_currentDay = MidnightOf(date);
    double day = std::trunc(date);
    if (!series.AdvanceToTradingDay(day))
        return;
    m_candidateDay = MidnightOf(day);
    m_candidateValid = m_candidateDay != 0;
    while (m_candidateValid && time > Shifted(CandidateEnd()))
        Advance();
    if (!m_candidateValid || time < Shifted(CandidateStart()))
        return;
    MoveNext();
}

uint64_t CActiveSessionFinder::CandidateStart() const
{
    return AddTicks(m_candidateDay, SpanTicks(m_candidate->GetStart()));
}

uint64_t CActiveSessionFinder::CandidateEnd() const
{
    return AddTicks(CandidateStart(), SpanTicks(m_candidate->GetDuration()));
}

void CActiveSessionFinder::Advance()
{
    if (++m_candidate != m_series.GetSessions().end())
        return;
    m_candidate = m_series.GetSessions().begin();
    double day = 0;
    if (!OleDateFromFileTime(m_candidateDay, day))
    {
        m_candidateValid = false;
        return;
    }
    day = std::trunc(day) + 1.0;
    m_candidateValid = m_series.AdvanceToTradingDay(day);
    m_candidateDay = m_candidateValid ? MidnightOf(day) : 0;
    m_candidateValid = m_candidateDay != 0;
}

void CActiveSessionFinder::MoveNext()
{
    if (!m_candidateValid)
    {
        m_current = NoActiveSession();
        m_hasCurrent = false;
        return;
    }
    m_current = *m_candidate;
    m_hasCurrent = true;
    m_currentDay = m_candidateDay;
    Advance();
}

uint64_t CActiveSessionFinder::GetCurrentEnd() const
{
    if (!m_hasCurrent)
        return m_candidateValid ? CandidateStart() : 0;
    return AddTicks(AddTicks(m_currentDay, SpanTicks(m_current.GetStart())), SpanTicks(m_current.GetDuration()));
}

bool CActiveSessionFinder::IsFollowedWithoutGap() const
{
    if (!m_hasCurrent)
        return true;
    return m_candidateValid && GetCurrentEnd() == CandidateStart();
}

CTradingSession CActiveSessionFinder::GetFollowing() const
{
    if (m_hasCurrent && IsFollowedWithoutGap())
        return *m_candidate;
    return NoActiveSession();
}
}
