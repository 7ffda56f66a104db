#include "grid/views/GridFormatOptions.h"

#include "platform/gridmodel/GXGridCore.h"
#include "ui/edits/IntEditWnd.h"

namespace
{
struct CDimensionField
{
    int id;
    int maximum;
};
constexpr int32_t kTypedMaximum = 99999999;
constexpr CDimensionField kDimensionFields[4] = {
    {CGridFormatOptions::kRowsId, CGridFormatOptions::kMaxRows},
    {CGridFormatOptions::kColsId, CGridFormatOptions::kMaxCols},
    {CGridFormatOptions::kRowHeightId, CGridFormatOptions::kMaxSize},
    {CGridFormatOptions::kColWidthId, CGridFormatOptions::kMaxSize},
};
}

CGridFormatOptions::CGridFormatOptions(gridmodel::CGXGridCore& grid, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_grid(grid), m_rows(grid.GetRowCount()), m_cols(grid.GetColCount()),
      m_rowHeight(grid.GetDefaultRowHeight()), m_colWidth(grid.GetDefaultColWidth())
{
}

void CGridFormatOptions::GetValues(double& rows, double& cols, double& rowHeight, double& colWidth) const
{
    rows = m_rows;
    cols = m_cols;
    rowHeight = m_rowHeight;
    colWidth = m_colWidth;
}

bool CGridFormatOptions::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    const double start[4] = {m_rows, m_cols, m_rowHeight, m_colWidth};
    for (size_t i = 0; i < 4; ++i)
    {
        // The edit takes digits only and lets a value beyond the bounds be
        // typed, so that OK can refuse it with a message naming the bounds;
        // it starts with the grid's value even where that lies outside them
        // (a grid read from a file).
        const auto value = static_cast<int32_t>(start[i]);
        auto* edit = new CIntEditWnd(this);
        edit->GetEdit().Configure(value, 0, kTypedMaximum);
        if (!SubclassDlgItem(kDimensionFields[i].id, *edit))
        {
            delete edit;
            continue;
        }
        edit->GetEdit().UpdateText();
        m_edits[i] = edit;
    }
    return true;
}

void CGridFormatOptions::DoDataExchange(gui::CDataExchange& dx)
{
    if (!dx.IsSaving())
        return;
    double* results[4] = {&m_rows, &m_cols, &m_rowHeight, &m_colWidth};
    int values[4] = {};
    for (size_t i = 0; i < 4 && !dx.Failed(); ++i)
    {
        gui::DDX_Text(dx, kDimensionFields[i].id, values[i]);
        gui::DDV_MinMaxInt(dx, kDimensionFields[i].id, values[i], 1, kDimensionFields[i].maximum);
    }
    if (dx.Failed())
        return;
    for (size_t i = 0; i < 4; ++i)
        *results[i] = values[i];
}
