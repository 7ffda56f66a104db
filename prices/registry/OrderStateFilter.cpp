#include "prices/registry/OrderStateFilter.h"

#include "foundation/SystemTime.h"
#include "foundation/SystemTimeSpan.h"
#include "records/ZQRecord.h"
#include "session/OrdoSession.h"
#include "staticdata/instruments/InstCollection.h"

namespace
{
constexpr int32_t kLastLiveCode = 57005;
}

bool COrderStateFilter::GetPeriod(CSystemTime& start, CSystemTime& end) const
{
    return GetPeriod(period, m_session.GetServerTime(), start, end);
}

bool COrderStateFilter::GetPeriod(int32_t kind, const CSystemTime& today, CSystemTime& start, CSystemTime& end)
{
    if (kind < Today || kind > ThisYear)
        return false;
    end = CSystemTime(today.wYear, today.wMonth, 0, today.wDay, 23, 59, 59, 0);
    const CSystemTime midnight(today.wYear, today.wMonth, 0, today.wDay, 0, 0, 0, 0);
    switch (kind)
    {
    case Today:
        start = midnight;
        break;
    case ThisWeek:
    {
        // Back to Monday by date arithmetic, so that the start never falls
        // on a day the month does not have; a Sunday ends its week.
        const CSystemTime dated = midnight + CSystemTimeSpan(0, 0, 0, 0, 0);
        const int32_t dayOfWeek = static_cast<int32_t>(dated.wDayOfWeek); // 0 Sunday
        const int32_t back = dayOfWeek == 0 ? 6 : dayOfWeek - 1;
        start = midnight - CSystemTimeSpan(back, 0, 0, 0, 0);
        break;
    }
    case ThisMonth:
        start = CSystemTime(today.wYear, today.wMonth, 0, 1, 0, 0, 0, 0);
        break;
    default:
        start = CSystemTime(today.wYear, 1, 0, 1, 0, 0, 0, 0);
        break;
    }
    return true;
}

bool COrderStateFilter::Matches(const CPriceCache::COrderState& state) const
{
    const CZQRecord& record = state.GetRecord();
    if (const CInstCollection* instruments = m_session.GetInstCollection())
    {
        try
        {
            instruments->ValidateLocator(record.GetInstLocator());
        }
        catch (const CInstCollection::XValidationFailure& failure)
        {
            if (failure.GetCode() != CInstCollection::XValidationFailure::OutsideTradingWindow)
                return false;
        }
    }
    const bool finished = state.GetStateCode() > kLastLiveCode;
    if (finished)
    {
        CSystemTime start;
        CSystemTime end;
        if (GetPeriod(start, end) && (record.GetDateTime() < start || end < record.GetDateTime()))
            return false;
    }
    if (Zentry::ServerConnection::COrdoSession::IsValidCompanyId(company) && record.GetCompanyId() != company)
        return false;
    if (Zentry::ServerConnection::COrdoSession::IsValidUserId(owner) && record.GetPriceOwnerId() != owner)
        return false;
    if (groupMatcher && groupMatcher(record.GetInstLocator()) == negateGroup)
        return false;
    return (flags & (finished ? FinishedOrders : LiveOrders)) != 0;
}

bool COrderStateFilter::Collect(CPriceCache::CForEachPrice& visitor, std::wstring& failure) const
{
    auto* cache = dynamic_cast<CPriceCache*>(m_session.GetPriceCache());
    return !cache || Collect(*cache, visitor, failure);
}

bool COrderStateFilter::Collect(CPriceCache& cache, CPriceCache::CForEachPrice& visitor, std::wstring& failure) const
{
    const bool live = (flags & LiveOrders) != 0;
    const bool finished = (flags & FinishedOrders) != 0;
    if (live && finished)
        return cache.ForEachOrder(visitor, company, owner, failure);
    if (live)
    {
        cache.ForEachLiveOrder(visitor, company, owner);
        return true;
    }
    if (finished)
        return cache.ForEachHistoricalOrder(visitor, company, owner, failure);
    return true;
}
