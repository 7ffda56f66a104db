#include "trading/confirmation/DealDateRange.h"

#include "session/OrdoSession.h"

namespace
{
// Days from 1970-01-01 of a civil date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

// 1 Monday .. 7 Sunday.
unsigned IsoWeekday(int64_t days) { return static_cast<unsigned>(((days % 7) + 7 + 3) % 7) + 1; }

CSystemTime DayAt(int64_t days, uint16_t hour, uint16_t minute, uint16_t second)
{
    int y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    return CSystemTime(static_cast<uint16_t>(y), static_cast<uint16_t>(m),
                       static_cast<uint16_t>((IsoWeekday(days)) % 7), static_cast<uint16_t>(d), hour, minute, second,
                       0);
}
}

void GetDealDateRangeAt(CSystemTime& from, CSystemTime& to, const CSystemTime& serverUtc, int32_t kind)
{
    const CSystemTime local = CSystemTime::UtcToLocal(serverUtc);
    const int64_t today = DaysFromCivil(local.wYear, local.wMonth, local.wDay);
    int64_t first = today;
    int64_t last = today;
    switch (kind)
    {
    case 1:
        break;
    case 2:
        first = today - (IsoWeekday(today) - 1);
        break;
    case 3:
        first = DaysFromCivil(local.wYear, local.wMonth, 1);
        break;
    case 4:
    {
        const int64_t monthStart = DaysFromCivil(local.wYear, local.wMonth, 1);
        last = monthStart - 1;
        int y = 0;
        unsigned m = 0, d = 0;
        CivilFromDays(last, y, m, d);
        first = DaysFromCivil(y, m, 1);
        break;
    }
    case 5:
    {
        // The day after the same day of the previous month (the last day of
        // that month when it is shorter).
        int y = local.wYear;
        unsigned m = local.wMonth;
        if (m == 1)
        {
            m = 12;
            --y;
        }
        else
            --m;
        const int64_t nextMonthStart = DaysFromCivil(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1, 1);
        const int64_t sameDay = std::min<int64_t>(DaysFromCivil(y, m, local.wDay), nextMonthStart - 1);
        first = sameDay + 1;
        break;
    }
    default:
        first = DaysFromCivil(1899, 12, 30);
        break;
    }
    from = CSystemTime::LocalToUtc(DayAt(first, 0, 0, 0));
    to = CSystemTime::LocalToUtc(DayAt(last, 23, 59, 59));
}

void GetDealDateRange(CSystemTime& from, CSystemTime& to, const Zentry::ServerConnection::COrdoSession& session,
                      int32_t kind)
{
    GetDealDateRangeAt(from, to, session.GetServerTime(), kind);
}

uint64_t GetMillisecondsToMidnightAt(const CSystemTime& serverUtc)
{
    const CSystemTime local = CSystemTime::UtcToLocal(serverUtc);
    const int64_t today = DaysFromCivil(local.wYear, local.wMonth, local.wDay);
    const CSystemTime midnight = CSystemTime::LocalToUtc(DayAt(today + 1, 0, 0, 0));
    return serverUtc.MillisecondsUntil(midnight);
}

uint64_t GetMillisecondsToServerMidnight(const Zentry::ServerConnection::COrdoSession& session)
{
    return GetMillisecondsToMidnightAt(session.GetServerTime());
}
