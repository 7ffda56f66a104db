#pragma once
// The allowed bounds of a price's expiry duration (whole seconds, up to 49
// days less one second) and the user's default duration.

#include <cstdint>

uint32_t GetMinimumExpiryDuration();
uint32_t GetMaximumExpiryDuration();
// 0 < seconds <= the maximum.
bool IsValidExpiryDuration(uint32_t seconds);
// The general setting "PriceExpiryDefaultInsertDuration" of the tools
// options.
uint32_t GetDefaultPriceExpiryDuration();
