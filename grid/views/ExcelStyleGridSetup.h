#pragma once
// The spreadsheet-like setup of every grid window: light grey grid lines,
// three-dimensional headers, size-10 fonts, the program's cell controls, 200
// rows by 50 columns for a new grid, and formulas that compute themselves
// when a value is read after a change.

#include <cstdint>

#include "grid/views/GridPropertiesAndStylesSetup.h"
#include "platform/gui/GXUserAttributes.h"

class CGeneralSettings;

class CExcelStyleGridSetup : public CGridPropertiesAndStylesSetup
{
public:
    // The general settings give the large-volume shortcuts of price entry
    // cells, read when the controls are registered (null: the shortcuts on).
    explicit CExcelStyleGridSetup(const CGeneralSettings* general = nullptr) : m_general(general) {}

    // The shape of a new grid.
    static constexpr uint32_t kInitialRows = 200;
    static constexpr uint32_t kInitialCols = 50;
    static constexpr int32_t kDefaultColWidth = 65;
    static constexpr int32_t kRowNumberColWidth = 27;
    // The kit's option masks set for the grid (which edges of rows and
    // columns the user may drag).
    static constexpr uint32_t kTrackMask = 0xBA;
    // Drops of text and blocks, also from other programs, scrolling at the
    // edges; drags of the selection with text, blocks and the program's formats.
    static constexpr unsigned kDropTargetFlags = 0xD8;
    static constexpr unsigned kDataSourceFlags = 0x138;
    static constexpr int kCellTipDelay = 500;
    // The user attribute that asks for an ellipsis where text is cut, and the
    // value the standard style gives it.
    static constexpr uint16_t kEllipsisAttribute = gui::GX_IDS_UA_ELLIPSISTYPE;
    static constexpr const wchar_t* kEllipsisDotsValue = L"2";

    void InitFormulaSupport(gui::CGXGridView& grid, int formulaMode) override;
    void CreateParam(gui::CGXGridView& grid) override;
    void RegisterControls(gui::CGXGridView& grid) override;
    void SetupStandardStyle(gui::CGXGridView& grid) override;
    void InitGridShape(gui::CGXGridView& grid) override;
    void InitFormulaEngine(gui::CGXGridView& grid) override;

    // The standard font's height in pixels at zoom 100, plus 1: the default
    // row height and the column titles' height of a new grid.
    static int32_t StandardRowHeight(gui::CGXGridView& grid);

private:
    const CGeneralSettings* m_general;
};
