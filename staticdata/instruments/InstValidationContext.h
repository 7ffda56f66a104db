#pragma once
// What an instrument's locator checks are made against: the collection that
// holds the sequences, the time trading windows are checked at, and the
// option word (bit 0x1: check named sequence items' trading windows; bit 0x2:
// the instrument must be live).

#include "foundation/SystemTime.h"

#include <cstdint>

class CInstCollection;

struct CInstValidationContext
{
    static constexpr uint32_t CheckTradingWindows = 0x1;
    static constexpr uint32_t RequireLive = 0x2;

    const CInstCollection& collection;
    CSystemTime time;
    uint32_t options = 0;
};
