#pragma once
// The wizard's small sample grids: a miniature price sheet with the four
// areas of a sheet's look (0 background, 1 detail area, 2 row headers,
// 3 column headers), each drawn in its format. The orientation sample of
// the welcome page labels which axis carries instruments and periods; the
// format sample of the cell-formatting dialog labels its areas and tells
// its listeners which area the user clicked. Neither takes a current cell
// or a selection.

#include <vector>

#include "platform/gridmodel/GXRange.h"
#include "platform/gui/GXGridView.h"

namespace gridmodel
{
class CGXStyle;
}

namespace nsWorkbookWiz
{
namespace nsDisplayOptions
{
class CGridStyle;
}

class CSampleGridBase : public gui::CGXGridView
{
public:
    using ROWCOL = gridmodel::ROWCOL;
    static constexpr int32_t kDefaultColWidth = 55;
    static constexpr int32_t kDefaultRowHeight = 15;
    static constexpr int kZoom = 65;
    static constexpr ROWCOL kGroupSize = 3;

    CSampleGridBase(ROWCOL rows, ROWCOL cols, ROWCOL margin, QWidget* parent = nullptr);

    // Lays out the grid: counts, sizes, zoom, the areas and their covered
    // cells, then the layout hooks.
    virtual void Initialise();
    // The area of a cell: 1 detail, 3 column headers, 2 row headers, else 0.
    int AreaOf(ROWCOL row, ROWCOL col) const;
    // A click on the cell: its area is reported; the current cell stays.
    void PickCell(ROWCOL row, ROWCOL col);
    // Lays the style over the area: the standard style for 0, the area's
    // cells otherwise.
    void StyleArea(int area, const gridmodel::CGXStyle& style);
    // Areas 0, 2, 3 and 1 from the wizard's grid style.
    void StyleAll(const nsDisplayOptions::CGridStyle& style);

    const gridmodel::CGXRange& GetColumnHeaderRange() const { return m_colHeaders; }
    const gridmodel::CGXRange& GetRowHeaderRange() const { return m_rowHeaders; }
    const gridmodel::CGXRange& GetDetailRange() const { return m_detail; }

protected:
    virtual void OnAreaPicked(int /*area*/) {}
    virtual void OnRowHeadersLaidOut(const gridmodel::CGXRange& /*range*/) {}
    virtual void OnColumnHeadersLaidOut(const gridmodel::CGXRange& /*range*/) {}
    virtual void OnDetailLaidOut(const gridmodel::CGXRange& /*range*/) {}
    bool OnGridMouseDown(QMouseEvent& event, ROWCOL row, ROWCOL col) override;
    bool OnGridKeyDown(QKeyEvent& event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Runs a change with the read-only lock lifted.
    template <typename Change> void Unlocked(Change change);

    gridmodel::CGXRange m_colHeaders;
    gridmodel::CGXRange m_rowHeaders;
    gridmodel::CGXRange m_detail;
    ROWCOL m_rowsPerGroup = kGroupSize;
    ROWCOL m_colsPerGroup = kGroupSize;
    ROWCOL m_margin;
    ROWCOL m_rows;
    ROWCOL m_cols;
};

// The welcome page's sample: which axis carries the instruments.
class CSampleOrientation : public CSampleGridBase
{
public:
    explicit CSampleOrientation(QWidget* parent = nullptr) : CSampleGridBase(11, 7, 0, parent) {}
    // Labels the groups for orientation 0 (instruments down) or 1.
    void SetOrientation(int orientation);
};

// The cell-formatting dialog's sample: every area labelled, a click picks
// the area.
class CGridFormatSelection : public CSampleGridBase
{
public:
    class ISelectionChangedListener
    {
    public:
        virtual ~ISelectionChangedListener() = default;
        virtual void OnAreaSelected(int area) = 0;
    };

    explicit CGridFormatSelection(QWidget* parent = nullptr) : CSampleGridBase(12, 8, 1, parent) {}
    void AddListener(ISelectionChangedListener* listener) { m_listeners.push_back(listener); }

protected:
    void OnAreaPicked(int area) override;
    void OnRowHeadersLaidOut(const gridmodel::CGXRange& range) override;
    void OnColumnHeadersLaidOut(const gridmodel::CGXRange& range) override;
    void OnDetailLaidOut(const gridmodel::CGXRange& range) override;

private:
    void Label(const gridmodel::CGXRange& range, const wchar_t* text);
    std::vector<ISelectionChangedListener*> m_listeners;
};
}
