#pragma once
// A series of trading sessions: when the instruments that refer to it trade,
// on which weekdays, on which dates not, and which sessions a trading day
// holds. Sessions of different ids never overlap and are kept in order of
// start.

#include "foundation/Exception.h"
#include "foundation/SystemTime.h"
#include "packages/TradingSession.h"

#include <cstdint>
#include <list>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

class CBlobField;

namespace nsTradingSessions
{
class CSeriesOfSessions
{
public:
    using CSessions = std::list<CTradingSession>;
    using CDates = std::vector<CSystemTime>;
    using CWeekdays = std::set<int32_t>;

    class XSeriesOfSessions : public kx::_std_exception<std::runtime_error>
    {
    public:
        using kx::_std_exception<std::runtime_error>::_std_exception;
    };

    static constexpr uint8_t kVersion = 2;
    // The most sessions a series read may hold.
    static constexpr uint32_t kMaxSessions = 10000;
    // How far ahead AdvanceToTradingDay looks for a trading day at most:
    // about ten years of days. A series whose excluded dates leave it no
    // trading day within them has none.
    static constexpr uint32_t kMaxAdvanceDays = 3660;

    // No sessions, no excluded dates, all seven weekdays (1 Sunday to 7
    // Saturday), reference date 1 January 2000.
    explicit CSeriesOfSessions(int32_t id = 0);

    int32_t GetId() const noexcept { return m_id; }
    void SetId(int32_t id) noexcept { m_id = id; }
    const std::wstring& GetName() const noexcept { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }
    const std::wstring& GetDescription() const noexcept { return m_description; }
    void SetDescription(std::wstring description) { m_description = std::move(description); }
    const CSessions& GetSessions() const noexcept { return m_sessions; }
    const CDates& GetExcludedDates() const noexcept { return m_excludedDates; }
    void AddExcludedDate(const CSystemTime& date);
    const CWeekdays& GetWeekdays() const noexcept { return m_weekdays; }
    void SetWeekdays(CWeekdays weekdays) { m_weekdays = std::move(weekdays); }
    const CSystemTime& GetReferenceDate() const noexcept { return m_referenceDate; }
    void SetReferenceDate(const CSystemTime& date) noexcept { m_referenceDate = date; }

    // A session may join when its start is not negative, its duration is
    // positive, and it overlaps no session of another id (touching ends do
    // not overlap).
    // A date (an OLE date) is a trading day when its weekday is in the set
    // and it is no excluded date; a date that does not convert is none.
    bool IsTradingDay(double oleDate) const;
    // Moves the date on by whole days to the first trading day on or after
    // it. False, the date moved as far as it was tried, when the series has
    // no trading day within the reach of its weekdays and excluded dates
    // (a week past them all), or within kMaxAdvanceDays.
    bool AdvanceToTradingDay(double& oleDate) const;

    bool CanAddSession(const CTradingSession& session) const;
    // Appends the session when it may join and keeps the sessions in order
    // of start (sessions of equal start keep their order).
    bool AddSession(const CTradingSession& session);
    // Removes the first session of the id; nothing without one.
    void RemoveSession(int32_t sessionId);
    // Throws XSeriesOfSessions "Session not found" without one.
    const CTradingSession& FindSession(int32_t sessionId) const;
    // -1 without sessions.
    int32_t GetMaxSessionId() const noexcept;
    // Where the last session in order of start ends; a zero span without
    // sessions.
    CSystemTimeSpan GetLastSessionEnd() const;

    // All but the reference date.
    bool operator==(const CSeriesOfSessions& other) const;

    // One section, version 2: id, name, description, reference date, the
    // sessions (count and sections), then (from version 2) the weekdays and
    // the excluded dates, each with its count. Sessions that may not join
    // are dropped as they are read; a version-1 series trades on every
    // weekday and excludes no date. A series of more than kMaxSessions
    // sessions fails to read. A failed read keeps what it read.
    uint32_t GetSerialisedSize(const CBlobField& blob) const;
    bool Serialise(CBlobField& blob) const;
    bool Deserialise(CBlobField& blob);

private:
    int32_t m_id;
    std::wstring m_name;
    std::wstring m_description;
    CSessions m_sessions;
    CDates m_excludedDates;
    // The excluded dates in order, for the trading-day test to search.
    CDates m_excludedInOrder;
    CWeekdays m_weekdays;
    CSystemTime m_referenceDate;
};
}
