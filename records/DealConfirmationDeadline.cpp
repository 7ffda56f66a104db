#include "records/DealConfirmationDeadline.h"

#include "foundation/SystemTime.h"
#include "foundation/SystemTimeSpan.h"
#include "records/DealRecord.h"
#include "records/InstrumentPropertiesRecord.h"

namespace
{
// The confirmation state bit that marks a confirmation as expired.
constexpr uint32_t kConfirmationExpired = 0x2;
constexpr int64_t kFileTimeUnitsPerSecond = 10'000'000;
}

bool GetConfirmationDeadline(const CDealRecord& deal, const InstrumentProperties::CRecord& properties,
                             CSystemTime& out)
{
    if ((deal.GetConfirmState() & (InitiatorActionPending | AggressorActionPending)) == 0)
        return false;
    if (!properties.DealConfirmationTimeoutEnabled)
        return false;
    const CSystemTime& updated = deal.GetLastUpdateTime();
    if (updated == CSystemTime())
        return false;
    try
    {
        out = updated + CSystemTimeSpan(static_cast<int64_t>(properties.DealConfirmationTimeout) *
                                        kFileTimeUnitsPerSecond);
    }
    catch (const CSystemTime::XBadConversion&)
    {
        return false;
    }
    return true;
}

bool HasVoiceConfirmationTimedOut(const CDealRecord& deal, const InstrumentProperties::CRecord& properties,
                                  const CSystemTime& time)
{
    if (deal.GetConfirmState() & kConfirmationExpired)
        return true;
    CSystemTime deadline;
    return GetConfirmationDeadline(deal, properties, deadline) && time > deadline;
}
