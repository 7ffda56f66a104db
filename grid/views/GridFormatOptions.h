#pragma once
// The grid dimensions dialog: the grid's row and column counts and its
// default row height and column width, each an integer edit with its bounds
// (1 to 2000 rows, 1 to 1000 columns, 1 to 1024 pixels). OK keeps the four
// values, as doubles, for the caller; a value outside its bounds keeps the
// dialog open with a message naming them.

#include <cstdint>

#include "platform/gui/Dialog.h"

namespace gridmodel
{
class CGXGridCore;
}
class CIntEditWnd;

class CGridFormatOptions : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 135;
    static constexpr int kRowsId = 1142;
    static constexpr int kColsId = 1159;
    static constexpr int kRowHeightId = 1175;
    static constexpr int kColWidthId = 1168;
    static constexpr int kMaxRows = 2000;
    static constexpr int kMaxCols = 1000;
    static constexpr int kMaxSize = 1024;

    // The grid is not owned; it must outlive the dialog.
    explicit CGridFormatOptions(gridmodel::CGXGridCore& grid, QWidget* parent = nullptr);

    // The values accepted by OK (the grid's own until then): rows, columns,
    // default row height, default column width.
    void GetValues(double& rows, double& cols, double& rowHeight, double& colWidth) const;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(gui::CDataExchange& dx) override;

private:
    gridmodel::CGXGridCore& m_grid;
    CIntEditWnd* m_edits[4] = {};
    double m_rows = 0;
    double m_cols = 0;
    double m_rowHeight = 0;
    double m_colWidth = 0;
};
