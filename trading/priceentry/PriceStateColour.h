#pragma once
// The text colour the user gave the prices of a price state (0x00BBGGRR):
// firm prices' colour is that of a tradable firm price; the other states
// have only the colour of their class (their prices are not tradable).
// States without a colour class of their own take the firm prices' colour.

#include <cstdint>

class CPriceColourSettings;

uint32_t PriceStateTextColour(const CPriceColourSettings& colours, uint32_t state);
