#pragma once
// How long deleted and dealt prices stay visible, from the user's price
// colour settings: the durations of a firm price in the delete-pending state
// and in the order-dealt state, in milliseconds. 0 switches the hold-back
// off.

#include <cstdint>

namespace Zentry::ServerConnection
{
class IPriceColourDurations
{
public:
    virtual ~IPriceColourDurations() = default;
    virtual uint32_t GetDeletedPriceDurationMs() const = 0;
    virtual uint32_t GetDealtOrderDurationMs() const = 0;
};
}
