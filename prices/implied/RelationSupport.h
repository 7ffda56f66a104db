#pragma once
// Small pieces the relations share: sides, the locators of periods and
// spreads, the first period still trading, and the guard that turns failed
// arithmetic (a zero denominator, a value beyond 64 bits) into an
// evaluation that publishes nothing.

#include "records/InstLocator.h"
#include "records/ZQRecord.h"

#include <cstdint>
#include <optional>

class CSequence;
class CSystemTime;

namespace DuviZode
{
constexpr int32_t OppositeSide(int32_t side) noexcept
{
    return side == kBidSide ? kAskSide : kBidSide;
}

// Locator kinds of the relations.
inline constexpr uint32_t kSinglePeriodKind = CInstLocator::SinglePeriod | CInstLocator::Sequence | CInstLocator::FirstItem;
inline constexpr uint32_t kSpreadKind =
    CInstLocator::PeriodPair | CInstLocator::Sequence | CInstLocator::FirstItem | CInstLocator::SecondItem;

inline CInstLocator SinglePeriodLocator(uint32_t instrumentId, uint32_t sequenceId, uint32_t itemId) noexcept
{
    return CInstLocator(instrumentId, kSinglePeriodKind, sequenceId, itemId, 0);
}

inline CInstLocator SpreadLocator(uint32_t instrumentId, uint32_t sequenceId, uint32_t firstItemId,
                                  uint32_t secondItemId) noexcept
{
    return CInstLocator(instrumentId, kSpreadKind, sequenceId, firstItemId, secondItemId);
}

// The position of the sequence's first period whose trading ends after the
// time; none when every period has ended.
std::optional<uint32_t> FirstTradingPosition(const CSequence& sequence, const CSystemTime& now);

// Runs an evaluation step; false when its arithmetic divided by zero or left
// the 64-bit range.
template <typename F> bool RunGuarded(F&& step)
{
    try
    {
        step();
        return true;
    }
    catch (const boost::bad_rational&)
    {
        return false;
    }
    catch (const Quintrel_Numeric::XRationalOverflow&)
    {
        return false;
    }
}
}
