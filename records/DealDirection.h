#pragma once
// The side of a deal as a direction of the initiator: 1 the initiator bought
// (the aggressor sold), 2 the initiator sold (the aggressor bought). Deal
// lists sort and show deals by it.

#include <cstdint>

namespace DealDirection
{
enum E : int32_t
{
    Unknown = 0,
    InitiatorBought = 1,
    InitiatorSold = 2,
};

// The direction of a deal record's side value; any value but 1 and 2 is
// Unknown.
constexpr E FromSide(int32_t side) noexcept
{
    return side == InitiatorBought ? InitiatorBought : side == InitiatorSold ? InitiatorSold : Unknown;
}
}
