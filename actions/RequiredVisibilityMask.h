#pragma once
// The permission bits a user must hold on a price's instrument for the
// implied-price engine to see the price.

#include <cstdint>

class CZQRecord;

namespace DuviZode
{
// 0x11 for a withheld, stop or take-profit price, an order type other than
// good-till-cancelled, good-for-day and good-till-date, or a dark price;
// 0x1 otherwise.
uint32_t GetRequiredVisibilityMask(const CZQRecord& record) noexcept;
}
