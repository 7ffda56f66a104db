#pragma once
// The stored form of a list's column layout, the value "Columns" of its
// window's details: a signed 32-bit count, then per column in display order
// its heading in the byte buffer's string form (32-bit byte count and UTF-16
// units) and its width in pixels as a signed 32-bit value, all little-endian.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ui/lists/PersistableListControl.h"

class CColumnLayoutCodec : public IColumnLayoutCodec
{
public:
    // False when the layout cannot be written.
    bool Write(const Layout& layout, std::vector<uint8_t>& bytes) const override;
    // The pairs that read, in order: a layout cut short gives the pairs
    // before the cut; a count that cannot be read, or a negative one, gives
    // none, and a count larger than the bytes can hold ends with the pairs
    // that are there.
    Layout Read(const std::vector<uint8_t>& bytes) const override;
};
