#pragma once
// User attributes of cell styles that the grid window itself reads when it
// draws a cell.

#include <cstdint>

namespace gui
{
// A text too wide (or, when it wraps, too tall) for its cell ends in "..."
// where it is cut. The value "0" (or no attribute) clips the text without
// a mark; any other value asks for the ellipsis.
inline constexpr uint16_t GX_IDS_UA_ELLIPSISTYPE = 52792;
}
