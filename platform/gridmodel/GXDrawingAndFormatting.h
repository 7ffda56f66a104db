#pragma once
// The grid kit's hook that turns a cell's value into the text it draws (and
// fits, prints and serves): by default the kit's own formatting, a number
// under the date format as its date and one under the fixed or number
// format with its cell's places. A program replaces it for every grid of the
// process by installing a hook of its own, which may fall back on the kit's.

#include <string>

namespace gridmodel
{
class CGXStyle;

class CGXDrawingAndFormatting
{
public:
    virtual ~CGXDrawingAndFormatting() = default;

    // The text drawn for the value text of a cell of the composed style:
    // valueType is the cell's value type (1 a number), format its number
    // format code (0 without one) and places its places.
    virtual std::wstring FormatText(const CGXStyle& style, const std::wstring& value, unsigned valueType,
                                    unsigned format, unsigned places) const;

    // The hook of the process: the one installed, else the kit's own.
    static const CGXDrawingAndFormatting& Get() noexcept;
    // Installs a hook (not owned; null brings back the kit's own); returns
    // the one installed before. Window thread only.
    static const CGXDrawingAndFormatting* Install(const CGXDrawingAndFormatting* hook) noexcept;
};
}
