#include "grid/views/GridDrawingAndFormatting.h"

#include "pricefmt/GridCellText.h"
#include "settings/GeneralSettings.h"
#include "settings/ToolsOptionsManager.h"

std::wstring CGridDrawingAndFormatting::FormatText(const gridmodel::CGXStyle& style, const std::wstring& value,
                                                   unsigned valueType, unsigned format, unsigned places) const
{
    const CGeneralSettings& general = CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings();
    CGridNumberSettings settings;
    settings.RightJustifyNumbers = general.GetRightJustifyNumbers();
    settings.DisplayNumbersWithGroupSeparators = general.GetDisplayNumbersWithGroupSeparators();
    return FormatGridCellText(value, static_cast<int>(valueType), format, settings, [&] {
        return CGXDrawingAndFormatting::FormatText(style, value, valueType, format, places);
    });
}

void CGridDrawingAndFormatting::Install()
{
    static const CGridDrawingAndFormatting hook;
    gridmodel::CGXDrawingAndFormatting::Install(&hook);
}
