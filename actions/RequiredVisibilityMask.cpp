#include "actions/RequiredVisibilityMask.h"

#include "records/ZQRecord.h"

namespace DuviZode
{
uint32_t GetRequiredVisibilityMask(const CZQRecord& record) noexcept
{
    const bool hiddenState = record.HasStateIn(ZQS_WITHHELD | ZQS_STOP_ORDER | ZQS_TAKE_PROFIT_ORDER);
    const ETimeInForce type = record.GetTimeInForce();
    const bool unusualType = type != TIF_GoodTillCancelled && type != TIF_GoodForDay && type != TIF_GoodTillDate;
    return hiddenState || unusualType || record.IsDark() ? 0x11 : 0x1;
}
}
