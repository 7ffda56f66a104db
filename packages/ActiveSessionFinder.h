#pragma once
// The session of a series that is active at a time: a session is active
// when its start is at or before the time plus the lead and its end at or
// after it, both judged on the trading day the session belongs to (a session
// that runs past midnight is found only until midnight of the next day).
// Times are UTC FILETIME values (100 ns units); days are UTC days.
//
// A finder lives for one lookup; its series must not change meanwhile.

#include "packages/SeriesOfSessions.h"

#include <cstdint>

namespace nsTradingSessions
{
// Id 0, "No Active Session", no rights: what a lookup yields when no session
// is active, so that callers always receive a session.
CTradingSession NoActiveSession();

class CActiveSessionFinder
{
public:
    // Positions the finder at the time.
    CActiveSessionFinder(const CSeriesOfSessions& series, uint64_t time, uint32_t leadMs);

    // The active session, or the no-session value.
    const CTradingSession& GetCurrent() const noexcept { return m_current; }
    bool HasCurrent() const noexcept { return m_hasCurrent; }
    // The next session in time order becomes current.
    void MoveNext();
    // When the current period ends: without a session, the next one's start.
    uint64_t GetCurrentEnd() const;
    // The next session starts exactly when the current period ends.
    bool IsFollowedWithoutGap() const;
    // The next session when it follows without a gap, else no session.
    CTradingSession GetFollowing() const;

private:
    uint64_t CandidateStart() const;
    uint64_t CandidateEnd() const;
    uint64_t Shifted(uint64_t instant) const noexcept { return instant < m_lead ? instant : instant - m_lead; }
    // The next session of the list, wrapping to the next trading day.
    void Advance();

    const CSeriesOfSessions& m_series;
    uint64_t m_lead;
    CTradingSession m_current;
    bool m_hasCurrent = false;
    uint64_t m_currentDay = 0;
    CSeriesOfSessions::CSessions::const_iterator m_candidate;
    uint64_t m_candidateDay = 0;
    // False when the series has no session, or no trading day ahead.
    bool m_candidateValid = false;
};
}
