#include "prices/registry/PriceTimeFunctions.h"

#include "records/ZQRecord.h"

bool UpdateTimeOrder(const CZQRecord& a, const CZQRecord& b) noexcept
{
    if (a.GetDateTime() < b.GetDateTime())
        return true;
    if (b.GetDateTime() < a.GetDateTime())
        return false;
    return a.GetPriceLocator().GetOrderId().Get() < b.GetPriceLocator().GetOrderId().Get();
}

CSystemTime AddSeconds(const SYSTEMTIME& time, uint32_t seconds)
{
    FILETIME start;
    if (!platform::SystemTimeToFileTime(time, start))
        throw CSystemTime::XBadConversion();
    const uint64_t sum = platform::FileTimeToValue(start) +
                         static_cast<uint64_t>(seconds) * static_cast<uint64_t>(platform::kFileTimeUnitsPerSecond);
    SYSTEMTIME result;
    if (!platform::FileTimeToSystemTime(platform::FileTimeFromValue(sum), result))
        throw CSystemTime::XBadConversion();
    return CSystemTime(result);
}

bool ApplyRelativeValidity(CZQRecord& record, const SYSTEMTIME& base)
{
    if (record.GetTimeInForce() != TIF_GoodTillDate)
        return true;
    if (record.GetDuration() == 0)
        return false;
    record.SetExpiryTime(AddSeconds(base, record.GetDuration()));
    return true;
}
