#include "trading/ordermgmt/OrderTrackingFilter.h"

#include "foundation/BitBucket.h"
#include "foundation/SystemTime.h"
#include "packages/OrderStateRecord.h"
#include "platform/text/OleDateTime.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
// The OLE date of a calendar day's midnight.
double TrackingDayStart(int year, int month, int day)
{
    SYSTEMTIME fields{};
    fields.wYear = static_cast<uint16_t>(year);
    fields.wMonth = static_cast<uint16_t>(month);
    fields.wDay = static_cast<uint16_t>(day);
    double date = 0.0;
    platform::SystemTimeToVariantTime(fields, date);
    return date;
}

// Midnight of an OLE date: its whole part (for dates before 1899-12-30 the
// fraction counts away from zero).
double TrackingMidnight(double date) { return std::trunc(date); }

void PutTrackingLe(uint8_t* out, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t GetTrackingLe(const uint8_t* in, int width)
{
    uint64_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= static_cast<uint64_t>(in[i]) << (8 * i);
    return value;
}
} // namespace

COrderTrackingFilter::COrderTrackingFilter() { ComputeDateRange(); }

void COrderTrackingFilter::ComputeDateRange() { ComputeDateRange(CSystemTime::UtcToLocal(CSystemTime::Now())); }

void COrderTrackingFilter::ComputeDateRange(const CSystemTime& localNow)
{
    if (periodKind < kDateRange || periodKind > kAllAvailable)
        periodKind = kAllAvailable;
    if (periodKind == kDateRange)
    {
        double first = TrackingMidnight(from);
        double last = TrackingMidnight(to);
        if (last < first)
            std::swap(first, last);
        from = first;
        to = last;
        return;
    }
    double now = 0.0;
    if (!platform::SystemTimeToVariantTime(localNow, now))
        return;
    // The start of tomorrow.
    const double tomorrow = TrackingMidnight(now + 1.0);
    const int year = localNow.wYear;
    const int month = localNow.wMonth;
    switch (periodKind)
    {
    case kAllAvailable:
        from = tomorrow - 365.0;
        to = tomorrow;
        break;
    case kPast7Days:
        from = tomorrow - 7.0;
        to = tomorrow;
        break;
    case kThisWeek: {
        // Day 0 (30 December 1899) was a Saturday; weeks start on Monday
        // (1) and end on Sunday (7).
        const auto today = static_cast<int64_t>(tomorrow) - 1;
        const int64_t weekday = ((today + 5) % 7 + 7) % 7 + 1;
        from = tomorrow - static_cast<double>(weekday);
        to = from + 7.0;
        break;
    }
    case kThisMonth:
        from = TrackingDayStart(year, month, 1);
        to = month == 12 ? TrackingDayStart(year + 1, 1, 1) : TrackingDayStart(year, month + 1, 1);
        break;
    case kLastMonth:
        from = month == 1 ? TrackingDayStart(year - 1, 12, 1) : TrackingDayStart(year, month - 1, 1);
        to = TrackingDayStart(year, month, 1);
        break;
    default: break;
    }
}

bool COrderTrackingFilter::Write(kx::CBitBucket& bucket) const
{
    std::array<uint8_t, kStoredSize> bytes{};
    PutTrackingLe(&bytes[0], static_cast<uint32_t>(company), 4);
    PutTrackingLe(&bytes[4], static_cast<uint32_t>(trader), 4);
    PutTrackingLe(&bytes[8], instrumentGroup.Data1, 4);
    PutTrackingLe(&bytes[12], instrumentGroup.Data2, 2);
    PutTrackingLe(&bytes[14], instrumentGroup.Data3, 2);
    std::memcpy(&bytes[16], instrumentGroup.Data4, 8);
    PutTrackingLe(&bytes[24], static_cast<uint32_t>(periodKind), 4);
    PutTrackingLe(&bytes[28], std::bit_cast<uint64_t>(from), 8);
    PutTrackingLe(&bytes[36], std::bit_cast<uint64_t>(to), 8);
    PutTrackingLe(&bytes[44], stateMask, 4);
    return bucket.Write(bytes.data(), bytes.size());
}

bool COrderTrackingFilter::Read(kx::CBitBucket& bucket)
{
    std::array<uint8_t, kStoredSize> bytes{};
    if (bucket.GetRemaining() < kStoredSize || !bucket.Read(bytes.data(), bytes.size()))
        return false;
    company = static_cast<int32_t>(GetTrackingLe(&bytes[0], 4));
    trader = static_cast<int32_t>(GetTrackingLe(&bytes[4], 4));
    instrumentGroup.Data1 = static_cast<uint32_t>(GetTrackingLe(&bytes[8], 4));
    instrumentGroup.Data2 = static_cast<uint16_t>(GetTrackingLe(&bytes[12], 2));
    instrumentGroup.Data3 = static_cast<uint16_t>(GetTrackingLe(&bytes[14], 2));
    std::memcpy(instrumentGroup.Data4, &bytes[16], 8);
    periodKind = static_cast<int32_t>(GetTrackingLe(&bytes[24], 4));
    from = std::bit_cast<double>(GetTrackingLe(&bytes[28], 8));
    to = std::bit_cast<double>(GetTrackingLe(&bytes[36], 8));
    stateMask = static_cast<uint32_t>(GetTrackingLe(&bytes[44], 4));
    return true;
}

uint32_t COrderTrackingFilter::StateBit(int32_t code) noexcept
{
    if (code >= 57006 && code <= 57010)
        return 1u << (code - 57000);
    if (code >= 1 && code < 57006)
        return 1u << ((code - 1) % 32);
    return 0;
}

bool COrderTrackingFilter::PassesFilter(const OrderTrackingTypes::COrderStateRecord& record,
                                        const std::set<uint32_t>& instrumentIds) const
{
    const CZQRecord& price = record.GetRecord();
    // Positive ids and the reserved ones select exactly; any other value
    // selects all.
    const bool oneCompany = company > 0 || company == -10 || company == -11;
    if (oneCompany && price.GetCompanyId() != company)
        return false;
    const bool oneTrader = trader > 0 || trader == -10 || trader == -11 || trader == -12;
    if (oneTrader && price.GetPriceOwnerId() != trader)
        return false;
    if ((StateBit(record.GetStateCode()) & stateMask) == 0)
        return false;
    return instrumentIds.empty() || instrumentIds.count(price.GetInstLocator().GetInstrumentId()) != 0;
}
