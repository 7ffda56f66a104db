#pragma once
// The one line-end rule of the text readers: a line ends at a line feed, at
// a carriage return, or at a carriage return and line feed pair; the line end
// is not kept, and the unit after a lone carriage return stays unread.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kx::detail
{
struct LineScan
{
    bool lineEnd = false; // the line ended with a line end, not at the end of the data
};

// Collects the raw bytes of one line's units (UnitSize bytes each). read and
// peek fill a unit and answer whether there was one; value gives a unit's
// character code.
template <size_t UnitSize, typename Read, typename Peek, typename Value>
LineScan ScanLine(std::string& raw, Read&& read, Peek&& peek, Value&& value, uint32_t lineFeed,
                  uint32_t carriageReturn)
{
    LineScan scan;
    uint8_t unit[UnitSize];
    while (read(unit))
    {
        const uint32_t code = value(unit);
        if (code == lineFeed || code == carriageReturn)
        {
            scan.lineEnd = true;
            uint8_t next[UnitSize];
            if (code == carriageReturn && peek(next) && value(next) == lineFeed)
                read(next);
            break;
        }
        raw.append(reinterpret_cast<const char*>(unit), UnitSize);
    }
    return scan;
}
}
