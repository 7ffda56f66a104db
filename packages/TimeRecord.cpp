#include "packages/TimeRecord.h"

#include "platform/TimeZone.h"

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
    return section.IsValid() && WriteUInt8(kVersion) && WriteUInt32(Value) && WriteSystemTime(serverTime) &&
           WriteTimeZone(TimeZone) && WriteInt32(Daylight ? 1 : 0);
}

bool CTimeRecord::ReadBody()
{
    if (!BeginRead())
        return false;
    m_receivedAt = platform::GetSystemTime();
    CReadableBloblet section(*this);
    uint8_t version = 0;
    SYSTEMTIME serverTime;
    if (!section.IsValid() || !ReadUInt8(version) || version == 0 || !ReadUInt32(Value) ||
        !ReadSystemTime(serverTime) || !platform::SystemTimeToFileTime(serverTime, m_serverTime))
        return false;
    if (version < 2)
        return true;
    int32_t daylight = 0;
    if (!ReadTimeZone(TimeZone) || !ReadInt32(daylight))
        return false;
    Daylight = daylight != 0;
    return true;
}

void CTimeRecord::SetToNow()
{
    m_serverTime = platform::GetSystemTimeAsFileTime();
    TIME_ZONE_INFORMATION zone;
    const uint32_t kind = platform::GetTimeZoneInformation(zone);
    if (kind == platform::TIME_ZONE_ID_INVALID)
        return;
    TimeZone = zone;
    Daylight = kind == platform::TIME_ZONE_ID_DAYLIGHT;
}

CSystemTimeSpan CTimeRecord::GetUtcOffset() const
{
    const int64_t minutes =
        static_cast<int64_t>(TimeZone.Bias) + (Daylight ? TimeZone.DaylightBias : TimeZone.StandardBias);
    return CSystemTimeSpan(-minutes * 60 * 10000000);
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
    SYSTEMTIME time;
    platform::FileTimeToSystemTime(m_serverTime, time);
    return time;
}

bool CTimeRecord::SetServerSystemTime(const SYSTEMTIME& time) noexcept
{
    return platform::SystemTimeToFileTime(time, m_serverTime);
}
