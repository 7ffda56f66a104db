#pragma once
// The text colour the user gave the tradable prices of a price state
// (0x00BBGGRR); states without a colour class of their own take the firm
// prices' colour.

#include <cstdint>

class CPriceColourSettings;

uint32_t PriceStateTextColour(const CPriceColourSettings& colours, uint32_t state);
