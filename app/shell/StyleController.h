#pragma once
// What a grid view tells the workbook frame's formatting bar and asks of it:
// the cell whose format the bar shows (or none), the values last chosen on
// the bar, and whether the bar may be used at all. The view reaches the bar
// through this interface only.

#include <cstdint>
#include <string>

#include "platform/gridmodel/GXRange.h"
#include "platform/windowing/SysColours.h"

namespace gridmodel
{
class CGXGridCore;
}

class CStyleController
{
public:
    virtual ~CStyleController() = default;
    // The cell of the grid whose format the bar shows; false (and no cell
    // attached) when the cell is not on the grid.
    virtual bool AttachCell(gridmodel::CGXGridCore* grid, gridmodel::ROWCOL row, gridmodel::ROWCOL col) = 0;
    virtual void DetachCell() = 0;
    virtual COLORREF GetGridColour() const = 0;
    virtual COLORREF GetBackgroundColour() const = 0;
    virtual COLORREF GetTextColour() const = 0;
    virtual std::wstring GetFaceName() const = 0;
    // In whole points.
    virtual int32_t GetFontSize() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};
