#pragma once
// The report list under the deal and price lists: it owns the items it shows
// (shared, each holding one text cell per column keyed by field name), keeps
// its rows in the order of one sort column with a comparer per column, sorts
// again when a heading is clicked (a second click on the sort column reverses
// the direction), paints its rows in two alternating colour pairs and copies
// rows to the clipboard as tab-separated text. Columns can be hidden and shown
// again without the items being refilled (hidden columns keep their cells),
// chosen in a dialog, and saved and restored as a layout of names and widths.
//
// The items list is the rows: once sorted, an item's position in the list is
// its row. Sorting is stable: items that compare equal keep their order, and
// an item added later goes before the items equal to it.
//
// The control holds items before it is made a window (PreSubclassWindow):
// until then items are only kept, sorted and found; rows are made only for a
// window. Window thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/FieldName.h"
#include "ui/lists/KXListCtrl.h"
#include "ui/lists/KxCustomListItem.h"

class CSortedListCtrl : public CKXListCtrl
{
public:
    class CItem;
    using ItemPtr = std::shared_ptr<CItem>;
    using ItemList = std::vector<ItemPtr>;
    // Whether the first item sorts before the second.
    using Comparer = std::function<bool(const CItem* first, const CItem* second)>;
    using TextLess = std::function<bool(const std::wstring& first, const std::wstring& second)>;
    // Shown flags by column; every cell of a column shares its column's flag.
    using VisibilityTable = std::map<CFieldName, std::shared_ptr<bool>>;

    struct CCell
    {
        std::wstring text;
        // What the default comparer compares: the text unless given apart.
        std::wstring sortText;
        int32_t image = -1;
        // Written before the text when rows are copied and the cell has an image.
        std::wstring imageText;
        // The heading of that extra copied column.
        std::wstring imageHeading;
        std::shared_ptr<bool> shown;
    };
    using CellMap = std::map<CFieldName, CCell>;

    class CItem : public CKxCustomListItem, public std::enable_shared_from_this<CItem>
    {
    public:
        explicit CItem(CSortedListCtrl& owner) : m_owner(owner) {}
        ~CItem() override;

        // Rows alternate between the owner's even and odd colour pairs.
        long OnCustomDraw(CKXListCtrl& list, gui::NMLVCUSTOMDRAW& draw) override;
        // A derived item fills the cell of one column on demand (the list
        // asks before it sorts by the column); true when it added the cell.
        virtual bool FillCell(const CFieldName& column);
        // A derived item fills all its cells once (the list asks before it
        // reads every cell of the row); true when it did so now.
        virtual bool Prepare();
        // Whether the two items stand for the same record.
        virtual bool IsSameItem(const CItem& other) const;
        // In-place editing: whether the cell of a column may be typed into,
        // and the edit of it (true when the item took the text, which the
        // row then shows). The base takes no edits.
        virtual bool CanEditCell(const CFieldName& column) const;
        virtual bool EditCell(const CFieldName& column, const std::wstring& text);

        // Stores the cell of a column (replacing an earlier one); its shown
        // flag is the owner's entry for the column (added as shown when new).
        // The row is not touched.
        void SetCell(const CFieldName& column, const std::wstring& text, int32_t image = -1,
                     const std::wstring& imageText = std::wstring(), const std::wstring& imageHeading = std::wstring(),
                     const std::wstring* sortText = nullptr);
        const CCell* FindCell(const CFieldName& column) const;
        const CellMap& GetCells() const { return m_cells; }

        const std::wstring& GetDefaultText() const { return m_defaultText; }
        void SetDefaultText(const std::wstring& text) { m_defaultText = text; }
        int32_t GetDefaultImage() const { return m_defaultImage; }
        void SetDefaultImage(int32_t image) { m_defaultImage = image; }
        const std::wstring& GetDefaultImageText() const { return m_defaultImageText; }
        void SetDefaultImageText(const std::wstring& text) { m_defaultImageText = text; }
        CSortedListCtrl& GetOwner() const { return m_owner; }

    private:
        CellMap m_cells;
        std::wstring m_defaultText;
        int32_t m_defaultImage = 0;
        std::wstring m_defaultImageText;
        CSortedListCtrl& m_owner;
    };

    CSortedListCtrl(const std::wstring& defaultColumn, const std::wstring& defaultImageHeading,
                    uint32_t extraExtendedStyles, QWidget* parent = nullptr);
    ~CSortedListCtrl() override;

    // Makes the control a window: report view with clickable headings, full
    // row selection, images in cells and the alternating row colours.
    virtual void PreSubclassWindow();
    bool HasWindow() const { return m_hasWindow; }

    void SetColours(gui::COLORREF evenText, gui::COLORREF evenBack, gui::COLORREF oddText, gui::COLORREF oddBack);
    void GetColours(gui::COLORREF& evenText, gui::COLORREF& evenBack, gui::COLORREF& oddText, gui::COLORREF& oddBack) const;
    // Stores (or replaces) a column's comparer; the list is not sorted again.
    void RegisterSortKey(const std::wstring& column, Comparer comparer);
    // Makes the column the sort column in the direction: every item is asked
    // to fill its cell of the column, the list is sorted again and the
    // selected row kept in view.
    void SetSortColumn(const CFieldName& column, bool ascending);
    void GetSortColumn(std::wstring& column, bool& ascending) const;

    // Inserts the item at its sorted place (before the items equal to it).
    void AddItem(const ItemPtr& item, bool ensureVisible);
    // Adds a batch; the caller's list may come back empty.
    void AddItems(ItemList& batch);
    // Replaces every row by the batch in one step; the selected item stays
    // selected when the batch holds an item of the same record.
    void SetItems(ItemList& batch);
    // Sorts by the column of that name in the direction.
    void SortList(const std::wstring& column, bool ascending) { SetSortColumn(CFieldName(column), ascending); }
    // A batch in one pass over the list: the items the test names leave,
    // and the arrivals come in at their sorted places (each before the items
    // equal to it, a later arrival before an earlier equal one), as removing
    // and adding them one by one would. The rows that stay keep their state;
    // the rows are moved in one step. Answers each arrival's row.
    std::vector<int> ReplaceItems(const std::function<bool(const CItem&)>& leaves, const ItemList& arrivals);
    // Replaces the item that IsSameItem the given one (the row is sorted
    // again); false when there is none.
    bool UpdateItem(const ItemPtr& item);
    // Removes the item that IsSameItem the given one and its row; false when
    // there is none, else whether the row went.
    bool RemoveItem(const ItemPtr& item);
    bool DeleteAllItems();
    // The item at a position; null out of range.
    ItemPtr GetItem(int position) const;
    // Fills the cells of the row at the position now (rows are otherwise
    // filled as they are drawn) and widens the columns to show them whole.
    void WidenColumnsToItem(int position);
    // Fills every row's cells and sizes each column to its heading and
    // texts (hidden columns stay hidden).
    void FitColumnsToItems();
    int GetItemListCount() const { return static_cast<int>(m_items.size()); }
    const ItemList& GetItems() const { return m_items; }
    // The first selected row, or -1.
    int GetSelectedIndex() const;
    // The position of the first item that IsSameItem the given one, or -1.
    int FindItem(const CItem& item) const;
    // Shows the item's cells again in its row once the drawing under way is
    // done (an item filled while its row was drawn); nothing when the item
    // has left the list by then.
    void RedisplayItem(const CItem& item);
    // Sets a column's format; false when there is no such column or it is
    // the first one.
    bool SetColumnFormat(const std::wstring& column, int format);

    // The present columns in display order with their widths, then every
    // hidden column with width 0 in registry order.
    bool GetColumnLayout(ColumnLayout& out) const;
    // The heading line and the rows (all or the selected ones) as shown,
    // with the image texts of cells with images before their texts; false
    // when the list has no column or no selected row.
    bool GetListText(std::wstring& out, bool selectedOnly);
    // Copies the text to the clipboard; with nothing to copy the clipboard is
    // left as it was and the answer is false.
    bool CopyToClipboard(bool selectedOnly);

    // Column visibility.
    void SetColumnVisible(const CFieldName& column, bool shown, int width);
    // Fresh flags with the table's values go into out; entries out already
    // holds stay.
    void GetColumnVisibility(VisibilityTable& out) const;
    void SetColumnVisibility(const VisibilityTable& table);
    const VisibilityTable& GetVisibilityTable() const { return m_visibility; }
    // The column chooser: Cancel changes nothing.
    void ChooseColumns(QWidget* parent);
    void RestoreColumnLayout(const ColumnLayout& layout);
    // Whether a saved column comes back shown: its width is above 0. A
    // column a derived list restores without a width is sized to its
    // heading and cells.
    virtual bool IsColumnRestorable(const std::pair<std::wstring, int>& saved) const;

    // Comparers offered to derived lists.
    static bool LessNoCase(const std::wstring& first, const std::wstring& second);
    static bool CompareItemText(const CItem* first, const CItem* second);
    static bool CompareCells(const std::wstring& column, const TextLess& less, const CItem* first,
                             const CItem* second);
    // The same for a column already interned.
    static bool CompareCells(const CFieldName& column, const TextLess& less, const CItem* first, const CItem* second);

    // A heading click on a column (by its index).
    void OnColumnClick(int column);

    // The in-place editor over a cell (row and column index) whose item
    // takes edits of that column, prefilled with the cell's text; opened by
    // a double click. Enter or leaving it hands the text to the item, Escape
    // drops it. False when the cell takes no edit.
    bool BeginCellEdit(int row, int column);
    // Hands the text to the item; its cell shows the text when the item
    // took it.
    bool EndCellEdit(const ItemPtr& item, const CFieldName& column, const std::wstring& text);
    // The open in-place editor, or null.
    QWidget* GetCellEditor() const { return m_cellEditor; }

    const std::wstring& GetDefaultColumn() const { return m_defaultColumn; }

protected:
    // The shown flag of a column, added as shown when the column is new.
    const std::shared_ptr<bool>& VisibilityFlag(const CFieldName& column);
    Comparer MakeComparer(const std::wstring& column, bool ascending);
    void Resort(bool force);
    int InsertItemRow(CItem& item, int row);
    void ApplyCells(CItem& item, int row);

private:
    // Drops the item at the position and its row; whether the row went.
    bool RemoveAt(int position);

    VisibilityTable m_visibility;
    std::map<std::wstring, Comparer> m_comparers;
    std::wstring m_defaultColumn;
    std::wstring m_defaultImageHeading;
    CFieldName m_sortColumn;
    bool m_ascending = true;
    Comparer m_comparer;
    ItemList m_items;
    gui::COLORREF m_evenText, m_evenBack, m_oddText, m_oddBack;
    uint32_t m_extraStyles;
    bool m_hasWindow = false;
    QWidget* m_cellEditor = nullptr;
};
