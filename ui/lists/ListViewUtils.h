#pragma once
// Functions over report lists that several windows share: selecting rows by
// index or by list, sizing all columns, copying the selected rows as
// tab-separated text (heading line first, CR LF after every line), keeping
// the check boxes of a multiple selection in step, and a column set with a
// row writer that fill a list by column name.

#include <cstdint>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "platform/gui/ListCtrl.h"
#include "records/RegistryEx.h"

void SelectListItem(gui::CListCtrl& list, int index);
void DeselectListItem(gui::CListCtrl& list, int index);
void DeselectAllListItems(gui::CListCtrl& list);
// False for an empty list; else every row is selected and the last focused.
bool SelectAllListItems(gui::CListCtrl& list);
// Selects the rows named and focuses the last one named.
void SelectListItems(gui::CListCtrl& list, const std::list<int>& indexes);
void DeselectListItems(gui::CListCtrl& list, const std::list<int>& indexes);
// The number of columns; -1 for a list without a header.
int GetListColumnCount(const gui::CListCtrl& list);
// Deletes every row and then every column; true when no column is left.
bool DeleteAllListItemsAndColumns(gui::CListCtrl& list);
// Gives every column the width (the low 16 bits, signed: -1 and -2 size to
// the contents, and the heading); stops at the first failure.
bool SetListColumnWidths(gui::CListCtrl& list, int width);
bool AutoSizeListColumnsToHeader(gui::CListCtrl& list);
// Appends the heading line and the selected rows; answers -1, or the column
// count when there is no column (0) and nothing was appended.
int ListSelectionToText(const gui::CListCtrl& list, std::wstring& text);
// False, with the clipboard untouched, when there is nothing to copy.
bool CopyListSelectionToClipboard(const gui::CListCtrl& list, QWidget* owner);
// Gives every other selected row the check of the row at index (a selected
// row), which ends up focused.
void SyncCheckWithSelection(gui::CListCtrl& list, int index, bool checked);
// The list's LVN_ITEMCHANGED handling for check boxes that follow the
// selection; the changes it makes do not bring it back in.
void OnListItemCheckChanged(gui::CListCtrl& list, const gui::NMLISTVIEW& notification, long& result);

class CListColumnSet
{
public:
    struct CColumn
    {
        std::wstring caption;
        std::wstring name;
        int32_t width = 0;
    };

    CListColumnSet() = default;
    CListColumnSet(std::initializer_list<CColumn> columns) : m_columns(columns) {}
    void Add(const std::wstring& caption, const std::wstring& name, int32_t width);

    // Inserts every column left-aligned at its place, with the width stored
    // in the settings under the section as the list's control id followed by
    // the column name, else its default width.
    void InsertColumns(gui::CListCtrl& list, CRegistryEx::CRegistryNode* settings, const std::wstring& section) const;
    // Throws kx::_std_exception<std::logic_error> for a name no column has.
    size_t FindColumn(const std::wstring& name) const;
    // Throws kx::_std_exception<std::out_of_range> past the last column.
    const CColumn& GetColumn(size_t index) const;
    size_t GetCount() const { return m_columns.size(); }

private:
    std::vector<CColumn> m_columns;
};

class CListRowWriter
{
public:
    CListRowWriter(gui::CListCtrl& list, const CListColumnSet& columns) : m_list(list), m_columns(columns) {}
    // Appends an empty row and writes into it from now on; throws
    // kx::_std_exception<std::runtime_error> when the row cannot be made.
    int BeginRow();
    bool SetCell(const std::wstring& column, const std::wstring& text);

private:
    gui::CListCtrl& m_list;
    const CListColumnSet& m_columns;
    int m_row = -1;
};
