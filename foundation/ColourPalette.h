#pragma once
// The fixed palette of 40 colours that colour pickers offer, in their order
// (eight to a row where they are laid out as buttons).

#include <cstdint>

// A colour: red in the low byte, then green, then blue; the top byte 0.
using COLORREF = uint32_t;

// The start and the end (one past the last entry) of the read-only palette.
const COLORREF* GetColourPaletteBegin();
const COLORREF* GetColourPaletteEnd();
