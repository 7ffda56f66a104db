#pragma once
// What the server subscribes prices by: an instrument id and a sequence id,
// so every period of one sequence shares one subscription. Ordered by
// instrument id, then sequence id, both unsigned.

#include <compare>
#include <cstdint>

class CInstLocator;

struct CInstSubscriptionKey
{
    uint32_t instrumentId = 0;
    uint32_t sequenceId = 0;

    auto operator<=>(const CInstSubscriptionKey&) const noexcept = default;

    static CInstSubscriptionKey FromLocator(const CInstLocator& locator) noexcept;
    // An instrument id other than 0 and the wildcard, and a sequence id other
    // than 0 and the wildcard when the locator names a sequence, else 0.
    static bool CanSubscribe(const CInstLocator& locator) noexcept;
};
