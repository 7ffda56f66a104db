#pragma once
// The server's clock (family 3, type id 3): the answer to the "GET GMT"
// command, and the server time a login response carries. It holds a value
// the client carries without reading it, the server's UTC time, its time
// zone and whether that zone was in daylight time; the reader stamps it with
// the client's UTC clock at the moment the body was read, so the two clocks
// can be compared.
//
// Body, version 2, one section: version, the value, the server time as a
// SYSTEMTIME, the time zone in its platform layout (172 bytes) and the
// daylight flag as a 32-bit 0 or 1. Version 1 bodies end after the server
// time.

#include "foundation/SystemTimeSpan.h"
#include "packages/TypedPackage.h"
#include "platform/time/WinTime.h"

#include <cstdint>

class CTimeRecord : public CorePackageTypes::CTypedPackage<3, 3>
{
public:
    static constexpr uint8_t kVersion = 2;
    static constexpr uint32_t kSerialisedSize = 201;

    CTimeRecord() = default;
    CTimeRecord(const CTimeRecord& other) = default;
    ~CTimeRecord() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    uint32_t GetSerialisedSize() const override;
    bool WriteBody() override;
    // Refuses version 0, a server time that is not a valid UTC time and a
    // body cut before its fields end; a refused body changes nothing. A
    // version 1 body leaves no zone and standard time.
    bool ReadBody() override;

    // The server time becomes the current UTC time, the zone the platform's
    // current zone and the daylight flag the zone query's answer (zone and
    // flag unchanged when the query fails).
    void SetToNow();
    // Minus (bias + daylight bias) minutes in daylight time, else minus
    // (bias + standard bias) minutes.
    CSystemTimeSpan GetUtcOffset() const;

    uint32_t GetValue() const noexcept { return m_value; }
    void SetValue(uint32_t value) noexcept { m_value = value; }
    // The server time as a FILETIME's two halves.
    void GetServerTime(uint32_t& low, uint32_t& high) const noexcept;
    void SetServerTime(uint32_t low, uint32_t high) noexcept;
    SYSTEMTIME GetServerSystemTime() const noexcept;
    // False, leaving the time as it was, when the time does not convert.
    bool SetServerSystemTime(const SYSTEMTIME& time) noexcept;
    const TIME_ZONE_INFORMATION& GetTimeZone() const noexcept { return m_timeZone; }
    void SetTimeZone(const TIME_ZONE_INFORMATION& zone) noexcept { m_timeZone = zone; }
    bool IsDaylight() const noexcept { return m_daylight; }
    void SetDaylight(bool daylight) noexcept { m_daylight = daylight; }
    // The client's UTC clock when the body was read.
    const SYSTEMTIME& GetReceivedAt() const noexcept { return m_receivedAt; }

private:
    uint32_t m_value = 0;
    FILETIME m_serverTime{};
    TIME_ZONE_INFORMATION m_timeZone{};
    bool m_daylight = false;
    SYSTEMTIME m_receivedAt{};
};
