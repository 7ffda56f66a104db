#pragma once
// The kinds of calculation behind an implied price: 0 to 5, where 5 is an
// external calculation. Blob readers of implied-price actions and records
// refuse any other kind read from the wire.

#include <cstdint>

constexpr bool IsValidCalculationKind(int32_t kind) noexcept
{
    return kind >= 0 && kind <= 5;
}
