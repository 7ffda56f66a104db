#pragma once
// Small time functions on price records shared by price expiry and the order
// lists: time priority, seconds added to a date-time, and the expiry time of
// a good-till-date order that carries its validity as seconds.

#include "foundation/SystemTime.h"

#include <cstdint>

class CZQRecord;

// The earlier update time first (day of the week ignored); at equal times the
// smaller order id.
bool UpdateTimeOrder(const CZQRecord& a, const CZQRecord& b) noexcept;

// UpdateTimeOrder as a comparison object for ordered containers.
struct CUpdateTimeOrder
{
    bool operator()(const CZQRecord& a, const CZQRecord& b) const noexcept { return UpdateTimeOrder(a, b); }
    bool operator()(const CZQRecord* a, const CZQRecord* b) const noexcept { return UpdateTimeOrder(*a, *b); }
};

// The time plus the seconds, through the 100-nanosecond count of the time;
// CSystemTime::XBadConversion when either end does not convert.
CSystemTime AddSeconds(const SYSTEMTIME& time, uint32_t seconds);

// A good-till-date record: false when it has no relative validity; otherwise
// its expiry time becomes base plus the validity, and true. Any other order
// type: true, nothing changed.
bool ApplyRelativeValidity(CZQRecord& record, const SYSTEMTIME& base);
