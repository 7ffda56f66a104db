#pragma once
// What the order tracking window shows: the company, trader and instrument
// group it selects, the period it asks the server for and the order states
// it keeps. The window stores one filter per trading account as 48 bytes
// (little-endian, no header): company, trader, the group's GUID (16 bytes),
// period kind, from and to (OLE dates, local time), state mask.
//
// The date range is [from, to) in whole local days; the server applies it,
// the window applies everything else through PassesFilter.

#include "platform/text/Guid.h"

#include <cstdint>
#include <set>

class CSystemTime;
namespace kx
{
class CBitBucket;
}
namespace OrderTrackingTypes
{
class COrderStateRecord;
}

class COrderTrackingFilter
{
public:
    // Period kinds; any other value is taken as kAllAvailable.
    static constexpr int32_t kDateRange = 0;
    static constexpr int32_t kPast7Days = 1;
    static constexpr int32_t kThisWeek = 2;
    static constexpr int32_t kThisMonth = 3;
    static constexpr int32_t kLastMonth = 4;
    static constexpr int32_t kAllAvailable = 5;

    // Every state but "Activated".
    static constexpr uint32_t kDefaultStateMask = 0x7DF;
    static constexpr size_t kStoredSize = 48;

    // Company and trader -1 (all), every instrument, this week (computed at
    // once), the default states.
    COrderTrackingFilter();

    // The range of the period kind from the current local time.
    void ComputeDateRange();
    // The same from a given local time (tests and callers with a clock of
    // their own). An unknown kind becomes kAllAvailable.
    void ComputeDateRange(const CSystemTime& localNow);

    bool Write(kx::CBitBucket& bucket) const;
    // False when any field is incomplete; the filter is then unchanged.
    bool Read(kx::CBitBucket& bucket);

    // The mask bit of an order state code; 0 for a code that names no state
    // (outside 1 to 57010).
    static uint32_t StateBit(int32_t code) noexcept;
    // Whether the record is one the filter selects; an empty instrument set
    // selects every instrument.
    bool PassesFilter(const OrderTrackingTypes::COrderStateRecord& record,
                      const std::set<uint32_t>& instrumentIds) const;

    int32_t company = -1;
    int32_t trader = -1;
    GUID instrumentGroup{};
    int32_t periodKind = kThisWeek;
    double from = 0.0;
    double to = 0.0;
    uint32_t stateMask = kDefaultStateMask;
};
