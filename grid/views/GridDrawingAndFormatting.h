#pragma once
// The program's text formatting hook of the grid kit, for every grid of the
// process: treasury prices (format 31) in treasury notation, text numbers
// (format 22) grouped and with their units in front, numbers of formats 23
// and 2 grouped, each as the general settings "DisplayNumbersWithGroupSeparators"
// and "RightJustifyNumbers" ask when the cell is drawn; any other cell as
// the kit formats it.

#include "platform/gridmodel/GXDrawingAndFormatting.h"

class CGridDrawingAndFormatting : public gridmodel::CGXDrawingAndFormatting
{
public:
    std::wstring FormatText(const gridmodel::CGXStyle& style, const std::wstring& value, unsigned valueType,
                            unsigned format, unsigned places) const override;

    // Makes it the hook of the process (once; later calls keep it).
    static void Install();
};
