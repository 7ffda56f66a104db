#include "prices/registry/PriceExpiryMaintainer.h"

#include "prices/registry/PriceTimeFunctions.h"
#include "records/ZQRecord.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

#include <limits>

namespace
{
bool IsGoodTillDate(const CZQRecord* record) noexcept
{
    return record && record->GetTimeInForce() == TIF_GoodTillDate;
}
}

CPriceExpiryMaintainer::CPriceExpiryMaintainer(const CClientTradingDB& database,
                                               std::function<bool()> goodTillDateIsAbsolute,
                                               std::unique_ptr<CLink> next)
    : CLink(std::move(next)), m_database(database), m_goodTillDateIsAbsolute(std::move(goodTillDateIsAbsolute))
{
}

std::unique_ptr<CoreActionTypes::CBaseAction>
CPriceExpiryMaintainer::ConditionAction(std::unique_ptr<CoreActionTypes::CBaseAction> action)
{
    if (action)
        action->Accept(*this);
    return action;
}

void CPriceExpiryMaintainer::SetDurationFromExpiry(CZQRecord& record, const CSystemTime& now)
{
    if (record.GetDuration() != 0)
        return;
    const uint64_t ms = now.MillisecondsUntil(record.GetExpiryTime());
    const uint64_t seconds = (ms + 500) / 1000;
    record.SetDuration(seconds > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                                       : static_cast<uint32_t>(seconds));
}

void CPriceExpiryMaintainer::Visit(CPriceInsAction& insert)
{
    CZQRecord* record = insert.GetRecord();
    if (!IsGoodTillDate(record))
        return;
    const CSystemTime now = m_database.GetServerTime();
    if (m_goodTillDateIsAbsolute && m_goodTillDateIsAbsolute())
        SetDurationFromExpiry(*record, now);
    else
        ApplyRelativeValidity(*record, now);
}

void CPriceExpiryMaintainer::Visit(CPriceUpdAction& update)
{
    CZQRecord* record = update.GetNewRecord();
    if (!IsGoodTillDate(record) || (m_goodTillDateIsAbsolute && m_goodTillDateIsAbsolute()))
        return;
    const CSystemTime now = m_database.GetServerTime();
    if (m_database.InstrumentStateAllows(record->GetInstLocator(), kAmendStateMask))
        ApplyRelativeValidity(*record, now);
    else
        SetDurationFromExpiry(*record, now);
}
