#pragma once
// The server's time (family 3, type id 3), the answer to "GET GMT": a value
// carried unchanged, the server's UTC time, its time zone and whether the
// zone was in daylight time, and the client's UTC clock when the body was read.
//
// Body, version 2, in one section: the value, the server time as a
// SYSTEMTIME, the time zone (172 bytes) and the daylight flag (32-bit 0 or 1).
// Version 1 bodies end after the server time.

#include "packages/TypedPackage.h"
#include "platform/WinTime.h"

#include <cstdint>

class CSystemTimeSpan;

namespace TransportPackages
{
class CTimeRecord : public CorePackageTypes::CTypedPackage<3, 3>
{
public:
    static constexpr uint8_t kVersion = 2;

    CTimeRecord() = default;
    CTimeRecord(const CTimeRecord& other) = default;
    ~CTimeRecord() override;

    CorePackageTypes::CPackagePtr Clone() const override;

    uint32_t GetValue() const noexcept { return m_value; }
    void SetValue(uint32_t value) noexcept { m_value = value; }
    // The server time as a FILETIME's two halves.
    void GetServerTime(uint32_t& low, uint32_t& high) const noexcept;
    void SetServerTime(uint32_t low, uint32_t high) noexcept;
    SYSTEMTIME GetServerSystemTime() const noexcept;
    // False, changing nothing, for a time that does not convert.
    bool SetServerSystemTime(const SYSTEMTIME& time) noexcept;
    const TIME_ZONE_INFORMATION& GetTimeZone() const noexcept { return m_timeZone; }
    void SetTimeZone(const TIME_ZONE_INFORMATION& zone) noexcept { m_timeZone = zone; }
    bool IsDaylight() const noexcept { return m_daylight; }
    void SetDaylight(bool daylight) noexcept { m_daylight = daylight; }
    const SYSTEMTIME& GetReceivedAt() const noexcept { return m_receivedAt; }

    // The current UTC time, the current zone, and whether it is in daylight
    // time (the flag unchanged when the zone cannot be read).
    void SetToNow();
    // Minus the zone's bias and its daylight or standard bias, in minutes.
    CSystemTimeSpan GetUtcOffset() const;

    uint32_t GetSerialisedSize() const override { return 201; }
    bool WriteBody() override;
    // Refuses version 0 and a server time that is no valid date.
    bool ReadBody() override;

private:
    uint32_t m_value = 0;
    FILETIME m_serverTime;
    TIME_ZONE_INFORMATION m_timeZone{};
    bool m_daylight = false;
    SYSTEMTIME m_receivedAt{};
};
}
