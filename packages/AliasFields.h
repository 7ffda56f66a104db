#pragma once
// The alias fields: the words about prices, deals and instruments that an
// alias bundle may replace, numbered 0 to 81, with their names and the texts
// shown when a bundle has none of its own.

#include <cstdint>

constexpr int32_t kAliasFieldCount = 82;

// The field's name ("Bid", "Ask", ...), "<Unknown Alias>" for any other number.
const wchar_t* AliasFieldName(int32_t field) noexcept;
// The text shown without a bundle entry: the name, or the shorter text some
// fields have ("Price" for "Price Value", the empty text for "Not
// Available"); "<Unknown Alias>" for any other number.
const wchar_t* AliasFieldDefaultText(int32_t field) noexcept;
// The field of a price side: 1 "Bid" (0), 2 "Ask" (1), any other "Side" (12).
int32_t AliasFieldForSide(int32_t side) noexcept;
