#include "grid/views/ExcelStyleGridSetup.h"
#include "grid/views/GridPrintDefaults.h"

#include <QFontMetrics>

#include "grid/views/GXInterestEditControl.h"
#include "grid/views/GridCompanyInFocusComboBox.h"
#include "grid/views/GXPictureControl.h"
#include "grid/views/GXPriceEditControl.h"
#include "grid/views/GXPriceStaticControl.h"
#include "grid/views/PlaceHolderGridControl.h"
#include "grid/views/ScrollBarGridControl.h"
#include "grid/views/WithdrawMeTimeCtrl.h"
#include "platform/gridmodel/GXFormulaSheet.h"
#include "platform/gridmodel/GXGridParam.h"
#include "platform/gui/GXGridView.h"
#include "platform/gui/QtText.h"
#include "platform/windowing/SysColours.h"
#include "settings/GeneralSettings.h"

namespace
{
using gridmodel::CGXStyle;

constexpr double kSetupFontPoints = 10.0;

gridmodel::CGXFont SetupFont()
{
    gridmodel::CGXFont font;
    font.SetSize(kSetupFontPoints);
    return font;
}
}

void CExcelStyleGridSetup::InitFormulaSupport(gui::CGXGridView& grid, int formulaMode)
{
    gridmodel::CGXGridParam& param = *grid.GetParam();
    if (formulaMode == 1 && !param.IsFormulaSheet())
        param.SetData(std::make_unique<gridmodel::CGXFormulaSheet>(param.GetData()));
}

void CExcelStyleGridSetup::CreateParam(gui::CGXGridView& grid)
{
    auto owned = std::make_unique<gridmodel::CGXGridParam>();
    gridmodel::CGXGridParam* param = owned.release();
    grid.SetParam(param, true);

    param->SetTrackRowHeightMask(kTrackMask);
    param->SetTrackColWidthMask(kTrackMask);
    param->SetViewMode(1);

    // The user's saved defaults first; the program's look below wins over them.
    gridmodel::CGXProperties& properties = param->GetProperties();
    GetGridPrintDefaults().Read(properties);
    properties.SetColour(gridmodel::CGXProperties::colourGridLines, RGB(0xC0, 0xC0, 0xC0));
    // The background follows the desktop's window colour.
    properties.SetSysColour(gridmodel::CGXProperties::colourBackground, platform::COLOR_WINDOW);
    properties.SetSwitch(gridmodel::CGXProperties::display3dHeaders, true);

    gridmodel::CGXStylesMap& styles = param->GetStylesMap();
    CGXStyle& rowHeader = styles.GetRowHeaderStyle();
    rowHeader.SetBorders(gridmodel::borderLeft, gridmodel::CGXPen());
    rowHeader.SetBorders(gridmodel::borderRight, gridmodel::CGXPen());
    rowHeader.SetBorders(gridmodel::borderTop, gridmodel::CGXPen());
    rowHeader.SetBorders(gridmodel::borderBottom, gridmodel::CGXPen());
    rowHeader.SetFont(SetupFont());
    CGXStyle& colHeader = styles.GetColHeaderStyle();
    colHeader.SetBorders(gridmodel::borderTop, gridmodel::CGXPen(gridmodel::CGXPen::solidLine, 1, RGB(255, 255, 255)));
    colHeader.SetHorizontalAlignment(gridmodel::GXHorizontalAlignment::centre);
    colHeader.SetVerticalAlignment(gridmodel::GXVerticalAlignment::centre);
    colHeader.SetFont(SetupFont());

    grid.EnableMouseWheel(true);
    grid.EnableOleDropTarget(kDropTargetFlags);
    grid.EnableOleDataSource(kDataSourceFlags);
    grid.EnableCellTips(true, kCellTipDelay);
    grid.EnableCellSizeCalculation(true);
}

void CExcelStyleGridSetup::RegisterControls(gui::CGXGridView& grid)
{
    grid.RegisterControl(std::make_unique<CGXPictureControl>(grid));
    grid.RegisterControl(std::make_unique<CGXInterestEditControl>());
    grid.RegisterControl(std::make_unique<CGXPriceStaticControl>());
    const bool shortcuts = !m_general || m_general->GetEnableLargeVolumeEntryShortcuts();
    grid.RegisterControl(std::make_unique<CGXPriceEditControl>(CGXPriceEditControl::kNumberId, 0, shortcuts, true));
    grid.RegisterControl(std::make_unique<CGXPriceEditControl>(CGXPriceEditControl::kCurrencyId, 1, false, false));
    grid.RegisterControl(std::make_unique<CScrollBarGridControl>());
    grid.RegisterControl(std::make_unique<CPlaceHolderGridControl>());
    grid.RegisterControl(std::make_unique<CGridCompanyInFocusComboBox>(grid));
    grid.RegisterControl(std::make_unique<CWithdrawMeTimeCtrl>(grid));
}

void CExcelStyleGridSetup::SetupStandardStyle(gui::CGXGridView& grid)
{
    CGXStyle style;
    style.SetUserAttribute(kEllipsisAttribute, kEllipsisDotsValue);
    style.SetFont(SetupFont());
    // Text neither wraps nor is read-only unless a cell asks for it.
    style.SetWrapText(false);
    style.SetReadOnly(false);
    grid.SetStyleRange(gridmodel::CGXRange().SetTable(), &style, gridmodel::modifyOverride, 0, gridmodel::kUpdateNow,
                       gridmodel::cmdDo);
}

int32_t CExcelStyleGridSetup::StandardRowHeight(gui::CGXGridView& grid)
{
    const gridmodel::CGXFont& standard = grid.GetParam()->GetStylesMap().GetStandardStyle().GetFont();
    QFont font = grid.font();
    if (standard.GetInclude(gridmodel::CGXFont::partFaceName))
        font.setFamily(gui::ToQString(standard.GetFaceName()));
    font.setPointSizeF(standard.GetInclude(gridmodel::CGXFont::partSize) ? standard.GetSize() : kSetupFontPoints);
    if (standard.GetInclude(gridmodel::CGXFont::partWeight))
        font.setBold(standard.GetWeight() >= 700);
    return QFontMetrics(font).height() + 1;
}

void CExcelStyleGridSetup::InitGridShape(gui::CGXGridView& grid)
{
    if (grid.GetRowCount() != 0 || grid.GetColCount() != 0)
        return;
    // The sizes are measured at zoom 100; the passing zoom is the setup's
    // own, not a user's request, so it goes straight to the grid engine.
    // The window lays the grid out once, as the zoom comes back at the end:
    // each step laying it out again would look through its cells for merged
    // runs each time.
    const int zoom = grid.GetZoom();
    grid.gridmodel::CGXGridCore::SetZoom(100, gridmodel::kUpdateNone);
    const int32_t rowHeight = StandardRowHeight(grid);
    grid.SetDefaultColWidth(kDefaultColWidth, gridmodel::kUpdateNone);
    grid.SetDefaultRowHeight(rowHeight, gridmodel::kUpdateNone);
    grid.SetRowCount(kInitialRows, gridmodel::kUpdateNone);
    grid.SetColCount(kInitialCols, gridmodel::kUpdateNone);
    grid.SetColWidth(0, 0, kRowNumberColWidth, gridmodel::kUpdateNone);
    grid.SetRowHeight(0, 0, rowHeight, gridmodel::kUpdateNone);
    grid.gridmodel::CGXGridCore::SetZoom(zoom, gridmodel::kUpdateNow);
}

void CExcelStyleGridSetup::InitFormulaEngine(gui::CGXGridView& grid)
{
    auto* formulas = dynamic_cast<gridmodel::CGXFormulaSheet*>(&grid.GetData());
    if (!formulas)
        return;
    // Values follow their cells' changes without an explicit recalculation,
    // with the engine's full chain depth.
    formulas->SetRecalcMode(gridmodel::CGXFormulaSheet::recalcWhenRead);
    formulas->SetMaxChainDepth(gridmodel::CGXFormulaSheet::kDefaultMaxChainDepth);
}
