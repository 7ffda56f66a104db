#include "packages/TimeRecord.h"

#include "platform/time/TimeZone.h"

using namespace CorePackageTypes;

CTimeRecord::~CTimeRecord() = default;

CPackagePtr CTimeRecord::Clone() const
{
    return AdoptPackage<CPackage>(new CTimeRecord(*this));
}

uint32_t CTimeRecord::GetSerialisedSize() const
{
    return BaseSerialisedSize() + kSerialisedSize;
}

bool CTimeRecord::WriteBody()
{
    SYSTEMTIME serverTime;
    if (!BeginWrite() || !platform::FileTimeToSystemTime(m_serverTime, serverTime))
        return false;
    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kVersion) && WriteUInt32(m_value) && WriteSystemTime(serverTime) &&
           WriteTimeZone(m_timeZone) && WriteInt32(m_daylight ? 1 : 0);
}

bool CTimeRecord::ReadBody()
{
    if (!BeginRead())
        return false;
    const SYSTEMTIME receivedAt = platform::GetSystemTime();
    CReadableBloblet section(*this);
    uint8_t version = 0;
    uint32_t value = 0;
    SYSTEMTIME serverTime{};
    FILETIME converted;
    if (!section.IsValid() || !ReadUInt8(version) || version == 0 || !ReadUInt32(value) ||
        !ReadSystemTime(serverTime) || !platform::SystemTimeToFileTime(serverTime, converted))
        return false;
    TIME_ZONE_INFORMATION zone{};
    int32_t daylight = 0;
    if (version >= 2 && (!ReadTimeZone(zone) || !ReadInt32(daylight)))
        return false;
    m_value = value;
    m_serverTime = converted;
    m_timeZone = zone;
    m_daylight = daylight != 0;
    m_receivedAt = receivedAt;
    return true;
}

void CTimeRecord::SetToNow()
{
    m_serverTime = platform::GetSystemTimeAsFileTime();
    TIME_ZONE_INFORMATION zone{};
    const uint32_t kind = platform::GetTimeZoneInformation(zone);
    if (kind == platform::TIME_ZONE_ID_INVALID)
        return;
    m_timeZone = zone;
    m_daylight = kind == platform::TIME_ZONE_ID_DAYLIGHT;
}

CSystemTimeSpan CTimeRecord::GetUtcOffset() const
{
    const int64_t minutes =
        int64_t{m_timeZone.Bias} + (m_daylight ? int64_t{m_timeZone.DaylightBias} : int64_t{m_timeZone.StandardBias});
    constexpr int64_t kFileTimeUnitsPerMinute = 60LL * 10000000LL;
    return CSystemTimeSpan(-minutes * kFileTimeUnitsPerMinute);
}

void CTimeRecord::GetServerTime(uint32_t& low, uint32_t& high) const noexcept
{
    low = m_serverTime.dwLowDateTime;
    high = m_serverTime.dwHighDateTime;
}

void CTimeRecord::SetServerTime(uint32_t low, uint32_t high) noexcept
{
    m_serverTime.dwLowDateTime = low;
    m_serverTime.dwHighDateTime = high;
}

SYSTEMTIME CTimeRecord::GetServerSystemTime() const noexcept
{
    SYSTEMTIME time{};
    platform::FileTimeToSystemTime(m_serverTime, time);
    return time;
}

bool CTimeRecord::SetServerSystemTime(const SYSTEMTIME& time) noexcept
{
    FILETIME converted;
    if (!platform::SystemTimeToFileTime(time, converted))
        return false;
    m_serverTime = converted;
    return true;
}
