#include "trading/confirmation/DealFilter.h"

#include "foundation/SystemTime.h"
#include "records/DealRecord.h"
#include "session/OrdoSession.h"
#include "staticdata/instruments/InstCollection.h"

namespace
{
// Every check of the instrument collection's validation.
constexpr uint32_t kEveryValidation = 255;
// The validation failure of a period that is no longer tradable: old deals
// of such periods still pass.
constexpr int32_t kOutsideTradingWindow = 5;

// The platform's zero date.
CSystemTime ZeroDate()
{
    return CSystemTime(1899, 12, 6, 30, 0, 0, 0, 0);
}

CSystemTime DateAt(const SYSTEMTIME& day, uint16_t hour, uint16_t minute, uint16_t second)
{
    return CSystemTime(day.wYear, day.wMonth, 0, day.wDay, hour, minute, second, 0);
}

// The bounds of a range on the local calendar of the server's current time.
void LocalDayRange(const CSystemTime& serverTime, int32_t dayRange, CSystemTime& start, CSystemTime& end)
{
    const CSystemTime local = CSystemTime::UtcToLocal(serverTime);
    end = DateAt(local, 23, 59, 59);
    const CSystemTime midnight = DateAt(local, 0, 0, 0);
    switch (dayRange)
    {
    case CDealFilter::Today:
        start = midnight;
        break;
    case CDealFilter::ThisWeek:
    {
        // Monday is the first day of the week, Sunday the seventh.
        const int dayOfWeek = GetDayOfWeek(local.wYear, local.wMonth, local.wDay);
        start = midnight - CSystemTimeSpan((dayOfWeek + 6) % 7, 0, 0, 0, 0);
        break;
    }
    case CDealFilter::ThisMonth:
        start = CSystemTime(local.wYear, local.wMonth, 0, 1, 0, 0, 0, 0);
        break;
    case CDealFilter::PreviousMonth:
    {
        const uint16_t year = local.wMonth == 1 ? static_cast<uint16_t>(local.wYear - 1) : local.wYear;
        const uint16_t month = local.wMonth == 1 ? uint16_t{12} : static_cast<uint16_t>(local.wMonth - 1);
        start = CSystemTime(year, month, 0, 1, 0, 0, 0, 0);
        end = CSystemTime(year, month, 0, static_cast<uint16_t>(GetDaysInMonth(month, year)), 23, 59, 59, 0);
        break;
    }
    case CDealFilter::LastMonthToToday:
        start = midnight - CSystemTimeSpan(GetDaysInPreviousMonth(local.wMonth, local.wYear) - 1, 0, 0, 0, 0);
        break;
    default:
        start = ZeroDate();
        break;
    }
}

// Local to UTC; a time the zone cannot convert (the zero date) stays as it is.
CSystemTime ToUtc(const CSystemTime& local)
{
    try
    {
        return CSystemTime::LocalToUtc(local);
    }
    catch (const CSystemTime::XBadConversion&)
    {
        return local;
    }
}

bool IsActiveCompany(int32_t id) noexcept
{
    return id > 0 || id == -10 || id == -11;
}

bool IsActiveTrader(int32_t id) noexcept
{
    return id > 0 || id == -10 || id == -11 || id == -12;
}
}

CDealFilter::CDealFilter(const Zentry::ServerConnection::COrdoSession* session, const CInstrumentSet& instruments,
                         bool include, int32_t dayRange, uint32_t tradedAs, int32_t companyId, int32_t traderId,
                         bool brokerIds, bool wantedFlag)
    : m_session(session), m_instruments(instruments), m_include(include), m_dayRange(dayRange),
      m_tradedAs(tradedAs == 0 ? AsAnyRole : tradedAs), m_companyId(companyId), m_traderId(traderId),
      m_brokerIds(brokerIds), m_wantedFlag(wantedFlag)
{
}

bool CDealFilter::MatchesRole(int32_t id, int32_t initiator, int32_t aggressor, int32_t side) const noexcept
{
    const int32_t buyer = side == 1 ? initiator : aggressor;
    const int32_t seller = side == 2 ? initiator : aggressor;
    return ((m_tradedAs & AsInitiator) && id == initiator) || ((m_tradedAs & AsAggressor) && id == aggressor) ||
           ((m_tradedAs & AsBuyer) && id == buyer) || ((m_tradedAs & AsSeller) && id == seller);
}

bool CDealFilter::Accepts(const CDealRecord& deal) const
{
    if (((deal.GetFlags().GetFirst() & kWantedDealFlag) != 0) != m_wantedFlag)
        return false;
    if (!m_session)
        return false;
    const CSystemTime now = m_session->GetServerTime();
    if (m_dayRange != AnyDay && m_dayRange != AwaitingConfirmation)
    {
        CSystemTime start;
        CSystemTime end;
        LocalDayRange(now, m_dayRange, start, end);
        // The end, the range's last day at 23:59:59 without a fraction of a
        // second, lies outside the range.
        if (deal.GetDealTime() < ToUtc(start) || !(deal.GetDealTime() < ToUtc(end)))
            return false;
    }
    const CInstCollection* instruments = m_session->GetInstCollection();
    if (!instruments)
        return false;
    try
    {
        instruments->ValidateLocator(deal.GetInstLocator(), now, kEveryValidation);
    }
    catch (const CInstCollection::XValidationFailure& failure)
    {
        if (failure.GetCode() != kOutsideTradingWindow)
            return false;
    }
    const CDealParty& initiator = deal.GetInitiator();
    const CDealParty& aggressor = deal.GetAggressor();
    if (IsActiveCompany(m_companyId))
    {
        const bool matches = m_brokerIds
                                 ? MatchesRole(m_companyId, initiator.BrokerId, aggressor.BrokerId, deal.GetSide())
                                 : MatchesRole(m_companyId, initiator.CompanyId, aggressor.CompanyId, deal.GetSide());
        if (!matches)
            return false;
    }
    if (IsActiveTrader(m_traderId))
    {
        const bool matches = m_brokerIds
                                 ? MatchesRole(m_traderId, initiator.UserId, aggressor.UserId, deal.GetSide())
                                 : MatchesRole(m_traderId, initiator.TraderId, aggressor.TraderId, deal.GetSide());
        if (!matches)
            return false;
    }
    if ((m_instruments.count(deal.GetInstLocator()) != 0) != m_include)
        return false;
    if (m_dayRange == AwaitingConfirmation && !deal.IsAwaitingConfirmation())
        return false;
    return true;
}

void GetDayRange(const CSystemTime& serverTime, int32_t dayRange, CSystemTime& start, CSystemTime& end)
{
    CSystemTime localStart;
    CSystemTime localEnd;
    LocalDayRange(serverTime, dayRange, localStart, localEnd);
    start = ToUtc(localStart);
    end = ToUtc(localEnd);
}

void GetDayRange(const Zentry::ServerConnection::COrdoSession& session, int32_t dayRange, CSystemTime& start,
                 CSystemTime& end)
{
    GetDayRange(session.GetServerTime(), dayRange, start, end);
}

uint64_t MillisecondsToNextMidnight(const CSystemTime& serverTime)
{
    const CSystemTime next = DateAt(serverTime, 0, 0, 0) + CSystemTimeSpan(1, 0, 0, 0, 0);
    return serverTime.MillisecondsUntil(next);
}

uint64_t MillisecondsToNextServerMidnight(const Zentry::ServerConnection::COrdoSession& session)
{
    return MillisecondsToNextMidnight(session.GetServerTime());
}
