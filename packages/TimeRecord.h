#pragma once
// The server's clock (family 3, type id 3): the answer to the "GET GMT"
// command. It carries the server's UTC time, its time zone and whether that
// zone was in daylight time; the reader stamps it with the client's UTC clock
// at the moment the body was read, so the two clocks can be compared.
//
// Body, version 2, one section: version, a value the client carries without
// reading it, the server time as a SYSTEMTIME, the time zone in its platform
// layout (172 bytes) and the daylight flag as a 32-bit 0 or 1. Version 1
// bodies end after the server time.

#include "foundation/SystemTimeSpan.h"
#include "packages/TypedPackage.h"
#include "platform/WinTime.h"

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
    // body cut before its fields end.
    bool ReadBody() override;

    // The server time becomes the current UTC time, the zone the platform's
    // current zone; the daylight flag follows the zone query (unchanged when
    // the query fails).
    void SetToNow();
    // Minus (bias + daylight bias) minutes in daylight time, else minus
    // (bias + standard bias) minutes.
    CSystemTimeSpan GetUtcOffset() const;

    void GetServerTime(uint32_t& low, uint32_t& high) const noexcept;
    void SetServerTime(uint32_t low, uint32_t high) noexcept;
    SYSTEMTIME GetServerSystemTime() const noexcept;
    // False, leaving the time as it was, when the time does not convert.
    bool SetServerSystemTime(const SYSTEMTIME& time) noexcept;
    // The client's UTC clock when the body was read.
    const SYSTEMTIME& GetReceivedAt() const noexcept { return m_receivedAt; }

    uint32_t Value = 0;
    TIME_ZONE_INFORMATION TimeZone;
    bool Daylight = false;

private:
    FILETIME m_serverTime;
    SYSTEMTIME m_receivedAt;
};
