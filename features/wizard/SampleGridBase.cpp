#include "features/wizard/SampleGridBase.h"

#include <string>

#include <QKeyEvent>
#include <QMouseEvent>

#include "features/wizard/GridStyle.h"
#include "platform/gridmodel/GXGridParam.h"
#include "platform/gridmodel/GXStyle.h"
#include "platform/gridmodel/GXStylesMap.h"

namespace nsWorkbookWiz
{
namespace
{
bool InSampleRange(const gridmodel::CGXRange& range, gridmodel::ROWCOL row, gridmodel::ROWCOL col)
{
    return range.valid && row >= range.top && row <= range.bottom && col >= range.left && col <= range.right;
}
}

CSampleGridBase::CSampleGridBase(ROWCOL rows, ROWCOL cols, ROWCOL margin, QWidget* parent)
    : gui::CGXGridView(parent), m_margin(margin), m_rows(rows), m_cols(cols)
{
    // A picture of a sheet: the keyboard's focus passes it by, and a drag
    // of the mouse selects nothing.
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
}

template <typename Change> void CSampleGridBase::Unlocked(Change change)
{
    const bool locked = GetParam()->IsLockReadOnly();
    GetParam()->SetLockReadOnly(false);
    change();
    GetParam()->SetLockReadOnly(locked);
}

void CSampleGridBase::Initialise()
{
    Unlocked(
        [this]
        {
            SetRowCount(m_rows);
            SetColCount(m_cols);
            SetDefaultColWidth(kDefaultColWidth);
            SetDefaultRowHeight(kDefaultRowHeight);
            SetZoom(kZoom);
            HideRows(0, 0);
            HideCols(0, 0);

            const ROWCOL lastHeaderCol = m_cols - m_margin;
            m_colHeaders = gridmodel::CGXRange(1, 1, 2, lastHeaderCol);
            SetCoveredCellsRowCol(1, 1, 2, 1);
            for (ROWCOL col = 2; col + m_colsPerGroup - 1 <= lastHeaderCol; col += m_colsPerGroup)
                SetCoveredCellsRowCol(1, col, 1, col + m_colsPerGroup - 1);
            OnColumnHeadersLaidOut(m_colHeaders);

            const ROWCOL lastHeaderRow = m_rows - m_margin;
            m_rowHeaders = gridmodel::CGXRange(3, 1, lastHeaderRow, 1);
            for (ROWCOL row = 3; row + m_rowsPerGroup - 1 <= lastHeaderRow; row += m_rowsPerGroup)
                SetCoveredCellsRowCol(row, 1, row + m_rowsPerGroup - 1, 1);
            OnRowHeadersLaidOut(m_rowHeaders);

            m_detail = gridmodel::CGXRange(3, 2, m_rowHeaders.bottom, m_colHeaders.right);
            OnDetailLaidOut(m_detail);
        });
    GetParam()->SetLockReadOnly(true);
}

int CSampleGridBase::AreaOf(ROWCOL row, ROWCOL col) const
{
    if (InSampleRange(m_detail, row, col))
        return nsDisplayOptions::CGridStyle::kDetailArea;
    if (InSampleRange(m_colHeaders, row, col))
        return nsDisplayOptions::CGridStyle::kColumnHeaders;
    if (InSampleRange(m_rowHeaders, row, col))
        return nsDisplayOptions::CGridStyle::kRowHeaders;
    return nsDisplayOptions::CGridStyle::kGridBackground;
}

void CSampleGridBase::PickCell(ROWCOL row, ROWCOL col) { OnAreaPicked(AreaOf(row, col)); }

bool CSampleGridBase::OnGridMouseDown(QMouseEvent&, ROWCOL row, ROWCOL col)
{
    PickCell(row, col);
    return true;
}

bool CSampleGridBase::OnGridKeyDown(QKeyEvent& event)
{
    // No current cell to move: the key goes on to the dialog.
    event.ignore();
    return true;
}

void CSampleGridBase::mouseMoveEvent(QMouseEvent* event)
{
    // A drag would carry the current cell along with the pointer.
    if (event->buttons() & Qt::LeftButton)
    {
        event->ignore();
        return;
    }
    gui::CGXGridView::mouseMoveEvent(event);
}

void CSampleGridBase::StyleArea(int area, const gridmodel::CGXStyle& style)
{
    Unlocked(
        [&]
        {
            switch (area)
            {
            case nsDisplayOptions::CGridStyle::kGridBackground:
                GetParam()->GetStylesMap().GetStandardStyle().ChangeStyle(style, gridmodel::modifyOverride);
                Redraw(gridmodel::kUpdateNow);
                break;
            case nsDisplayOptions::CGridStyle::kDetailArea:
                SetStyleRange(m_detail, &style, gridmodel::modifyOverride);
                break;
            case nsDisplayOptions::CGridStyle::kRowHeaders:
                SetStyleRange(m_rowHeaders, &style, gridmodel::modifyOverride);
                break;
            case nsDisplayOptions::CGridStyle::kColumnHeaders:
                SetStyleRange(m_colHeaders, &style, gridmodel::modifyOverride);
                break;
            default:
                break;
            }
        });
}

void CSampleGridBase::StyleAll(const nsDisplayOptions::CGridStyle& style)
{
    for (const int area : {0, 2, 3, 1})
        if (static_cast<size_t>(area) < style.GetPresetCount())
            StyleArea(area, style.GetPreset(static_cast<size_t>(area)));
}

void CSampleOrientation::SetOrientation(int orientation)
{
    Unlocked(
        [&]
        {
            const bool instrumentsDown = orientation == 0;
            const wchar_t* rowWord = instrumentsDown ? L"Instrument " : L"Sequence ";
            const wchar_t* colWord = instrumentsDown ? L"Sequence " : L"Instrument ";
            int index = 0;
            for (ROWCOL row = 3; row + m_rowsPerGroup - 1 <= m_rowHeaders.bottom; row += m_rowsPerGroup, ++index)
                SetValueRange(gridmodel::CGXRange(row, 1),
                              rowWord + (instrumentsDown ? std::wstring(1, static_cast<wchar_t>(L'A' + index))
                                                         : std::to_wstring(index + 1)));
            index = 0;
            for (ROWCOL col = 2; col + m_colsPerGroup - 1 <= m_colHeaders.right; col += m_colsPerGroup, ++index)
                SetValueRange(gridmodel::CGXRange(1, col),
                              colWord + (instrumentsDown ? std::to_wstring(index + 1)
                                                         : std::wstring(1, static_cast<wchar_t>(L'A' + index))));
            // The labels' column and row take their texts whole, as the
            // program's font draws them.
            EnableCellSizeCalculation(true);
            ResizeColWidthsToFit(gridmodel::CGXRange(m_rowHeaders.top, 1, m_rowHeaders.bottom, 1),
                                 gridmodel::kUpdateNone);
            ResizeRowHeightsToFit(gridmodel::CGXRange(1, m_colHeaders.left, 1, m_colHeaders.right),
                                  gridmodel::kUpdateNone);
        });
    Redraw(gridmodel::kUpdateNow);
}

void CGridFormatSelection::OnAreaPicked(int area)
{
    for (ISelectionChangedListener* listener : m_listeners)
        listener->OnAreaSelected(area);
}

void CGridFormatSelection::Label(const gridmodel::CGXRange& range, const wchar_t* text)
{
    for (ROWCOL row = range.top; row <= range.bottom; ++row)
        for (ROWCOL col = range.left; col <= range.right; ++col)
            SetValueRange(gridmodel::CGXRange(row, col), text);
}

void CGridFormatSelection::OnRowHeadersLaidOut(const gridmodel::CGXRange& range) { Label(range, L"RowHdr"); }

void CGridFormatSelection::OnColumnHeadersLaidOut(const gridmodel::CGXRange& range) { Label(range, L"ColHdr"); }

void CGridFormatSelection::OnDetailLaidOut(const gridmodel::CGXRange& range) { Label(range, L"Detail"); }
}
