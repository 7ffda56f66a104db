#pragma once
// The report list of the program: columns named by their heading text, made
// on demand when a value is first written into them; a remembered column
// layout so that a column removed and added again returns at its former
// place and width; custom drawing through each row's item data; auto-sizing;
// and copying rows to the clipboard as tab-separated text.

#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/ListCtrl.h"
#include "platform/gui/WinTypes.h"
#include "ui/lists/ColumnControl.h"

class CKXListCtrl : public gui::CListCtrl
{
public:
    using ColumnLayout = std::vector<std::pair<std::wstring, int>>;

    explicit CKXListCtrl(QWidget* parent = nullptr);
    ~CKXListCtrl() override;

    // Columns addressed by key.
    int InsertColumn(const gui::LVCOLUMN& column);
    void MakeColumn(gui::LVCOLUMN& out, const std::wstring& heading, int format, int width, int subItem);
    int AddColumn(const std::wstring& heading, int format = gui::LVCFMT_LEFT, int width = -1, int subItem = -1);
    // The framework's form: the position is ignored.
    int AddColumn(int position, const std::wstring& heading, int format, int width, int subItem)
    {
        (void)position;
        return AddColumn(heading, format, width, subItem);
    }
    int FindColumn(const std::wstring& key) const { return m_columns.FindColumn(key); }
    int GetColumnCount() const { return GetHeaderItemCount(); }
    bool DeleteColumn(int index);
    void DeleteAllColumns();
    // The present columns in display order with their widths.
    bool GetColumnLayout(ColumnLayout& out) const;
    void ClearRememberedLayout();
    const CColumnControl& Columns() const { return m_columns; }

    // Rows; the first row of a list without columns makes the column given.
    using gui::CListCtrl::InsertItem;
    int InsertItem(uint32_t mask, int row, const std::wstring& text, uint32_t state, uint32_t stateMask, int image,
                   intptr_t lParam, const std::wstring& heading, int format = gui::LVCFMT_LEFT, int width = -1,
                   int subItem = -1);
    // Writes into the column of the key, making it when missing.
    bool SetItemInColumn(int row, uint32_t mask, const std::wstring& text, int image, uint32_t state,
                         uint32_t stateMask, intptr_t lParam, const std::wstring& key,
                         int format = gui::LVCFMT_LEFT, int width = -1, int subItem = -1);
    int FindItemByData(intptr_t data, int start = -1) const { return FindItemByParam(data, start); }
    bool SelectItem(int row) { return SetItemState(row, gui::LVIS_SELECTED, gui::LVIS_SELECTED); }

    bool AutoSizeColumns() { return AutoSize(gui::LVSCW_AUTOSIZE); }
    bool AutoSizeColumnsToHeader() { return AutoSize(gui::LVSCW_AUTOSIZE_USEHEADER); }

    // The heading line and the rows (all or the selected ones), tabs between
    // columns, CR LF between lines; false without columns or selected rows.
    bool GetListText(std::wstring& out, bool selectedOnly) const;
    bool CopyToClipboard(bool selectedOnly);
    bool CopyTextToClipboard(const std::wstring& text);

    // Rows paint themselves through their item data (a CKxCustomListItem).
    void SetCustomDraw(bool on);
    bool GetCustomDraw() const { return m_customDraw; }

private:
    bool RememberColumnLayout();
    bool FindRememberedColumn(const std::wstring& key, int& order, int& width);
    bool AutoSize(int how);

    // Columns that went are remembered for their place and width, at most
    // this many beyond the present ones: a list whose columns follow what
    // others send sees ever new keys for as long as it is open.
    static constexpr size_t kMostRememberedAbsent = 256;

    CColumnControl m_columns;
    std::list<std::pair<std::wstring, int>> m_remembered;
    std::set<std::wstring> m_rememberedKeys;
    // The remembered columns that are gone, each with when it went.
    std::map<std::wstring, uint64_t> m_wentAt;
    uint64_t m_departures = 0;
    bool m_customDraw = false;
};

// A column's heading as a copy of rows gives it: at most 255 characters.
std::wstring GetCopiedHeading(const gui::CListCtrl& list, int column);
// The headings of all columns in index order, tab-separated, with CR LF.
std::wstring GetCopiedHeadingLine(const gui::CListCtrl& list);

// Dialog children by id: each answers false (and does nothing) when the
// parent has no child of that id.
bool GetDlgItemPtr(QWidget* parent, int id, QWidget*& out);
bool EnableDlgItem(QWidget* parent, int id, bool enable);
bool ShowDlgItem(QWidget* parent, int id, bool show);
bool SetDlgItemTextChecked(QWidget* parent, int id, const std::wstring& text);
bool FocusDlgItem(QWidget* parent, int id);
// The child's rectangle in the parent's client coordinates.
bool GetDlgItemRect(QWidget* parent, int id, gui::RECT& out);

// Raises the window above the others and gives it the input; always 1.
int ForceForegroundWindow(QWidget* window);
// Doubles every "&" so that a control or menu shows it instead of making a mnemonic.
void EscapeAmpersands(std::wstring& text);
