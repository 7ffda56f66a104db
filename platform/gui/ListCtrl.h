#pragma once
// The report-style list control of the window code over a Qt item view: rows
// with a text per column, an image, item data and a state (selected, focused,
// check mark); a header whose columns the user may drag into another display
// order and resize. Its operations answer as the list view messages they
// stand for: indexes, -1 or false on failure.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QTreeView>

#include "platform/gui/Notify.h"
#include "platform/gui/WinTypes.h"

class QStandardItem;
class QStandardItemModel;

namespace gui
{
// Column description masks.
inline constexpr uint32_t LVCF_FMT = 0x1;
inline constexpr uint32_t LVCF_WIDTH = 0x2;
inline constexpr uint32_t LVCF_TEXT = 0x4;
inline constexpr uint32_t LVCF_SUBITEM = 0x8;
inline constexpr uint32_t LVCF_ORDER = 0x20;
inline constexpr int LVCFMT_LEFT = 0;
inline constexpr int LVCFMT_RIGHT = 1;
inline constexpr int LVCFMT_CENTER = 2;
// Widths that size a column to its contents (and heading).
inline constexpr int LVSCW_AUTOSIZE = -1;
inline constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

// Item masks and states.
inline constexpr uint32_t LVIF_TEXT = 0x1;
inline constexpr uint32_t LVIF_IMAGE = 0x2;
inline constexpr uint32_t LVIF_PARAM = 0x4;
inline constexpr uint32_t LVIF_STATE = 0x8;
inline constexpr uint32_t LVIS_FOCUSED = 0x1;
inline constexpr uint32_t LVIS_SELECTED = 0x2;
// The check mark lives in the state image bits: 1 unchecked, 2 checked.
inline constexpr uint32_t LVIS_STATEIMAGEMASK = 0xF000;
inline constexpr uint32_t LVNI_ALL = 0x0;
inline constexpr uint32_t LVNI_SELECTED = 0x2;

// Extended styles.
inline constexpr uint32_t LVS_EX_GRIDLINES = 0x1;
inline constexpr uint32_t LVS_EX_SUBITEMIMAGES = 0x2;
inline constexpr uint32_t LVS_EX_CHECKBOXES = 0x4;
inline constexpr uint32_t LVS_EX_FULLROWSELECT = 0x20;
inline constexpr uint32_t LVS_EX_DOUBLEBUFFER = 0x10000;

struct LVCOLUMN
{
    uint32_t mask = 0;
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    std::wstring text;
    int iSubItem = 0;
    int iOrder = 0;
};

// Custom-draw stages and answers: the row stage comes first; a hook that
// answers CDRF_NOTIFYSUBITEMDRAW is asked again for each cell of the row.
inline constexpr uint32_t CDDS_PREPAINT = 0x1;
inline constexpr uint32_t CDDS_ITEM = 0x10000;
inline constexpr uint32_t CDDS_SUBITEM = 0x20000;
inline constexpr uint32_t CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
inline constexpr long CDRF_DODEFAULT = 0x0;
inline constexpr long CDRF_NOTIFYITEMDRAW = 0x20;
inline constexpr long CDRF_NOTIFYSUBITEMDRAW = 0x20;

// One paint request for a row (or, at the sub-item stage, a cell): the
// colours it is drawn with, which a custom-draw hook may change.
struct NMLVCUSTOMDRAW
{
    uint32_t dwDrawStage = CDDS_ITEMPREPAINT;
    // The hook's answer.
    long result = CDRF_DODEFAULT;
    int row = 0;
    int subItem = 0;
    intptr_t itemData = 0;
    bool selected = false;
    COLORREF clrText = 0;
    COLORREF clrTextBk = 0;
    // Colours are only used when the hook sets these.
    bool textSet = false;
    bool backgroundSet = false;
};

class CImageList;
inline constexpr int LVSIL_NORMAL = 0;
inline constexpr int LVSIL_SMALL = 1;

// A change of a row's states (selection, focus, check mark).
inline constexpr int LVN_ITEMCHANGED = -101;
struct NMLISTVIEW
{
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    uint32_t uNewState = 0;
    uint32_t uOldState = 0;
    uint32_t uChanged = 0;
    POINT ptAction{};
    intptr_t lParam = 0;
};

class CListCtrl : public QTreeView
{
    Q_OBJECT
public:
    explicit CListCtrl(QWidget* parent = nullptr);
    ~CListCtrl() override;

    // Columns. Index is the column's logical index; order its display place.
    int InsertColumn(int index, const LVCOLUMN& column);
    bool DeleteColumn(int index);
    int GetHeaderItemCount() const;
    bool GetColumn(int index, LVCOLUMN& column) const;
    // Sets what the mask names of a column: its format (the heading's and
    // the cells' alignment), width and heading.
    bool SetColumn(int index, const LVCOLUMN& column);
    int GetColumnWidth(int index) const;
    // Sizes the column; LVSCW_AUTOSIZE and LVSCW_AUTOSIZE_USEHEADER measure.
    bool SetColumnWidth(int index, int width);
    // Sizes every column to its heading and its texts at the list's font
    // (LVSCW_AUTOSIZE_USEHEADER), none wider than widest when that is above 0.
    void FitColumnsToTexts(int widest = 0);
    // Widens each shown column that is narrower than its heading and its
    // texts (of every row, or of the one row given) to show them whole;
    // hidden columns stay hidden and none gets narrower.
    void WidenColumnsToTexts(int row = -1);
    // Logical column indexes in display order; false when count is not the
    // column count.
    bool GetColumnOrderArray(std::vector<int>& order, int count) const;
    bool SetColumnOrderArray(const std::vector<int>& order);

    // Rows.
    int GetItemCount() const;
    // Inserts before row (appends when past the end); answers the new row.
    int InsertItem(uint32_t mask, int row, const std::wstring& text, uint32_t state, uint32_t stateMask, int image,
                   intptr_t lParam);
    int InsertItem(int row, const std::wstring& text) { return InsertItem(LVIF_TEXT, row, text, 0, 0, -1, 0); }
    bool SetItem(int row, int subItem, uint32_t mask, const std::wstring& text, int image, uint32_t state,
                 uint32_t stateMask, intptr_t lParam);
    bool SetItemText(int row, int subItem, const std::wstring& text);
    std::wstring GetItemText(int row, int subItem) const;
    int GetItemImage(int row) const;
    intptr_t GetItemData(int row) const;
    // The row's first cell moved right by that many small-image widths (a
    // tree drawn in a flat list); 0 by default.
    bool SetItemIndent(int row, int indent);
    int GetItemIndent(int row) const;
    bool SetItemData(int row, intptr_t data);
    bool SetItemState(int row, uint32_t state, uint32_t mask);
    uint32_t GetItemState(int row, uint32_t mask) const;
    bool GetCheck(int row) const;
    bool SetCheck(int row, bool checked);
    bool DeleteItem(int row);
    bool DeleteAllItems();
    // Deletes count rows from the row first on, in one step.
    bool DeleteItems(int first, int count);
    // The next row after start (from the first when start is -1) with the
    // flags (LVNI_SELECTED or all); -1 when there is none.
    int GetNextItem(int start, uint32_t flags) const;
    int GetSelectedCount() const;
    // The selected rows in ascending order, read from the selection's ranges
    // at once (asking each row costs a look at every range).
    std::vector<int> GetSelectedRows() const;
    // Selects the rows (ascending) in one step, each run of neighbouring
    // rows as one range.
    void SelectRows(const std::vector<int>& rows);
    // Orders the rows by their item data (negative: first before second),
    // stably; the rows move with their cells and states.
    using ItemCompare = std::function<int(intptr_t first, intptr_t second)>;
    bool SortItems(const ItemCompare& compare);
    // Puts every row at the place given for it (places[row], a reordering of
    // the rows) in one step; the rows keep their cells, selection and focus.
    bool PlaceRows(const std::vector<int>& places);
    // The first row after start whose item data is lParam; -1 when none.
    int FindItemByParam(intptr_t lParam, int start = -1) const;
    // The size all rows need with the current columns.
    SIZE ApproximateViewRect() const;

    // The images rows and cells show by their image index (not owned).
    CImageList* SetImageList(CImageList* list, int which);
    CImageList* GetImageList(int which) const { return which == LVSIL_SMALL ? m_smallImages : nullptr; }

    uint32_t GetExtendedStyle() const { return m_extendedStyle; }
    void SetExtendedStyle(uint32_t style);

    // Row painting: the hook may set the colours of each cell before it is drawn.
    using CustomDrawHook = std::function<void(NMLVCUSTOMDRAW&)>;
    void SetCustomDrawHook(CustomDrawHook hook);
    const CustomDrawHook& GetCustomDrawHook() const { return m_customDraw; }

    // Redrawing switched off and on again (WM_SETREDRAW).
    void SetRedraw(bool redraw);

    QStandardItemModel* Model() const { return m_model; }

signals:
    // LVN_ITEMCHANGED when a row's selection or check mark changes.
    void Notify(const gui::NMHDR* header);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    class CCellDelegate;
    void NotifyItemChanged(int row, uint32_t oldState, uint32_t newState);
    void OnModelItemChanged(QStandardItem* item);
    // The width a column needs for the texts of the rows first to last, and
    // for its heading when asked.
    int NeededColumnWidth(int index, int firstRow, int lastRow, bool withHeading) const;

    struct CellColours
    {
        bool text = false, background = false;
        COLORREF clrText = 0, clrTextBk = 0;
    };

    QStandardItemModel* m_model;
    CImageList* m_smallImages = nullptr;
    uint32_t m_extendedStyle = 0;
    CustomDrawHook m_customDraw;
    // The colours of each cell of the row being painted, from the sub-item stage.
    mutable std::vector<CellColours> m_cellColours;
};
}
