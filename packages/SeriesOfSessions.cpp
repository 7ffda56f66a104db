#include "packages/SeriesOfSessions.h"

#include "platform/text/OleDateTime.h"
#include "records/BlobField.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>

namespace nsTradingSessions
{
namespace
{
const CSeriesOfSessions::CWeekdays kAllWeekdays = {1, 2, 3, 4, 5, 6, 7};

bool IsOrderedByStart(const CTradingSession& a, const CTradingSession& b)
{
    return a.GetStart().TotalMilliseconds() < b.GetStart().TotalMilliseconds();
}

// The room the sessions taken so far hold, as disjoint blocks by start:
// sessions of one id that overlap share a block, and blocks of different
// ids never overlap. A session joins when the blocks it reaches (the one
// before its start and those that begin before its end) are all of its own
// id; it then joins them into one block. So each session read costs a
// look-up among its neighbours, where checking it against every session
// taken would cost the count of those.
class CTakenSessionBlocks
{
public:
    bool Take(const CTradingSession& session)
    {
        const int64_t start = session.GetStart().TotalMilliseconds();
        const int64_t duration = session.GetDuration().TotalMilliseconds();
        if (start < 0 || duration <= 0)
            return false;
        const int64_t end = start + duration;
        auto first = m_blocks.lower_bound(start);
        if (first != m_blocks.begin() && std::prev(first)->second.end > start)
            --first;
        auto last = first;
        for (; last != m_blocks.end() && last->first < end; ++last)
            if (last->second.id != session.GetId())
                return false;
        CBlock joined{std::max(end, first == last ? end : std::prev(last)->second.end), session.GetId()};
        const int64_t joinedStart = first == last ? start : std::min(start, first->first);
        m_blocks.erase(first, last);
        m_blocks.emplace(joinedStart, joined);
        return true;
    }

private:
    struct CBlock
    {
        int64_t end;
        int32_t id;
    };
    std::map<int64_t, CBlock> m_blocks;
};
}

CSeriesOfSessions::CSeriesOfSessions(int32_t id)
    : m_id(id), m_weekdays(kAllWeekdays), m_referenceDate(2000, 1, 6, 1, 0, 0, 0, 0)
{
}

void CSeriesOfSessions::AddExcludedDate(const CSystemTime& date)
{
    m_excludedDates.push_back(date);
    m_excludedInOrder.insert(std::upper_bound(m_excludedInOrder.begin(), m_excludedInOrder.end(), date), date);
}

bool CSeriesOfSessions::IsTradingDay(double oleDate) const
{
    SYSTEMTIME day;
    if (!platform::OleDateTime(oleDate).GetAsSystemTime(day))
        return false;
    if (m_weekdays.count(day.wDayOfWeek + 1) == 0)
        return false;
    return !std::binary_search(m_excludedInOrder.begin(), m_excludedInOrder.end(), CSystemTime(day));
}

bool CSeriesOfSessions::AdvanceToTradingDay(double& oleDate) const
{
    // Within a week past every excluded date a weekday of the set comes
    // round again; a series that has none there never trades. Every cell
    // that shows a session looks it up, so the search also stops at a
    // fixed distance whatever the number of excluded dates.
    const size_t reach = std::min<size_t>(7 * (m_excludedDates.size() + 2), kMaxAdvanceDays);
    for (size_t step = 0; step < reach; ++step)
    {
        if (IsTradingDay(oleDate))
            return true;
        oleDate += 1.0;
    }
    return false;
}

bool CSeriesOfSessions::CanAddSession(const CTradingSession& session) const
{
    // Spans read from the wire keep every part within its range, so their
    // order is that of their total milliseconds; totals also cannot overflow
    // as span arithmetic might.
    const int64_t start = session.GetStart().TotalMilliseconds();
    const int64_t duration = session.GetDuration().TotalMilliseconds();
    if (start < 0 || duration <= 0)
        return false;
    const int64_t end = start + duration;
    for (const CTradingSession& held : m_sessions)
    {
        if (held.GetId() == session.GetId())
            continue;
        const int64_t heldStart = held.GetStart().TotalMilliseconds();
        const int64_t heldEnd = heldStart + held.GetDuration().TotalMilliseconds();
        if (heldStart < end && start < heldEnd)
            return false;
    }
    return true;
}

bool CSeriesOfSessions::AddSession(const CTradingSession& session)
{
    if (!CanAddSession(session))
        return false;
    m_sessions.push_back(session);
    // std::list::sort is a stable merge sort.
    m_sessions.sort(IsOrderedByStart);
    return true;
}

void CSeriesOfSessions::RemoveSession(int32_t sessionId)
{
    const auto found = std::find_if(m_sessions.begin(), m_sessions.end(),
                                    [sessionId](const CTradingSession& s) { return s.GetId() == sessionId; });
    if (found != m_sessions.end())
        m_sessions.erase(found);
}

const CTradingSession& CSeriesOfSessions::FindSession(int32_t sessionId) const
{
    for (const CTradingSession& session : m_sessions)
        if (session.GetId() == sessionId)
            return session;
    throw XSeriesOfSessions(L"Session not found");
}

int32_t CSeriesOfSessions::GetMaxSessionId() const noexcept
{
    int32_t largest = -1;
    for (const CTradingSession& session : m_sessions)
        largest = std::max(largest, session.GetId());
    return largest;
}

CSystemTimeSpan CSeriesOfSessions::GetLastSessionEnd() const
{
    return m_sessions.empty() ? CSystemTimeSpan() : m_sessions.back().GetEndOffset();
}

bool CSeriesOfSessions::operator==(const CSeriesOfSessions& other) const
{
    return m_id == other.m_id && m_name == other.m_name && m_description == other.m_description &&
           m_sessions == other.m_sessions && m_excludedDates == other.m_excludedDates &&
           m_weekdays == other.m_weekdays;
}

uint32_t CSeriesOfSessions::GetSerialisedSize(const CBlobField& blob) const
{
    uint32_t size = 29 + blob.GetStringSize(m_name) + blob.GetStringSize(m_description) + 8 +
                    4 * static_cast<uint32_t>(m_weekdays.size()) +
                    kBlobSystemTimeSize * static_cast<uint32_t>(m_excludedDates.size());
    for (const CTradingSession& session : m_sessions)
        size += session.GetSerialisedSize(blob);
    return size;
}

bool CSeriesOfSessions::Serialise(CBlobField& blob) const
{
    constexpr size_t kMaxCount = std::numeric_limits<uint32_t>::max();
    if (m_sessions.size() > kMaxCount || m_weekdays.size() > kMaxCount || m_excludedDates.size() > kMaxCount)
        return false;
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !blob.WriteInt32(m_id) || !blob.WriteStdString(m_name) ||
        !blob.WriteStdString(m_description) || !blob.WriteSystemTime(m_referenceDate) ||
        !blob.WriteUInt32(static_cast<uint32_t>(m_sessions.size())))
        return false;
    for (const CTradingSession& session : m_sessions)
        if (!session.Serialise(blob))
            return false;
    if (!blob.WriteUInt32(static_cast<uint32_t>(m_weekdays.size())))
        return false;
    for (int32_t weekday : m_weekdays)
        if (!blob.WriteInt32(weekday))
            return false;
    if (!blob.WriteUInt32(static_cast<uint32_t>(m_excludedDates.size())))
        return false;
    for (const CSystemTime& date : m_excludedDates)
        if (!blob.WriteSystemTime(date))
            return false;
    return true;
}

bool CSeriesOfSessions::Deserialise(CBlobField& blob)
{
    m_sessions.clear();
    m_excludedDates.clear();
    m_excludedInOrder.clear();
    m_weekdays = kAllWeekdays;

    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint32_t count = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadInt32(m_id) ||
        !blob.ReadStdString(m_name) || !blob.ReadStdString(m_description) || !blob.ReadSystemTime(m_referenceDate) ||
        !blob.ReadUInt32(count) || count > kMaxSessions)
        return false;
    // Every element read takes bytes: a count beyond the data ends at the
    // first element that is not there. The sessions taken are those that
    // one by one would join the series, and are put in order of start once.
    CTakenSessionBlocks taken;
    bool sessionsRead = true;
    for (uint32_t i = 0; sessionsRead && i < count; ++i)
    {
        CTradingSession session(-1, NoPriceAction, NoAuction);
        sessionsRead = session.Deserialise(blob);
        if (sessionsRead && taken.Take(session))
            m_sessions.push_back(session);
    }
    m_sessions.sort(IsOrderedByStart);
    if (!sessionsRead)
        return false;
    if (version < 2)
        return true;

    if (!blob.ReadUInt32(count))
        return false;
    // The numbers read replace the weekdays, also when the list is cut
    // short, which fails the read.
    CWeekdays weekdays;
    bool read = true;
    for (uint32_t i = 0; read && i < count; ++i)
    {
        int32_t weekday = 0;
        read = blob.ReadInt32(weekday);
        if (read)
            weekdays.insert(weekday);
    }
    m_weekdays.swap(weekdays);
    if (!read)
        return false;
    if (!blob.ReadUInt32(count))
        return false;
    read = true;
    for (uint32_t i = 0; read && i < count; ++i)
    {
        CSystemTime date;
        read = blob.ReadSystemTime(date);
        if (read)
            m_excludedDates.push_back(date);
    }
    m_excludedInOrder = m_excludedDates;
    std::sort(m_excludedInOrder.begin(), m_excludedInOrder.end());
    return read;
}
}
