#include "ui/lists/ListViewUtils.h"

#include <algorithm>
#include <set>

#include <QApplication>
#include <QClipboard>

#include "platform/gui/Dialog.h"
#include "ui/lists/KXListCtrl.h"

namespace
{
constexpr uint32_t kSelectedFocused = gui::LVIS_SELECTED | gui::LVIS_FOCUSED;

std::vector<int> SelectedRows(const gui::CListCtrl& list)
{
    std::vector<int> rows;
    for (int row = list.GetNextItem(-1, gui::LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, gui::LVNI_SELECTED))
        rows.push_back(row);
    return rows;
}
}

void SelectListItem(gui::CListCtrl& list, int index) { list.SetItemState(index, kSelectedFocused, kSelectedFocused); }

void DeselectListItem(gui::CListCtrl& list, int index) { list.SetItemState(index, 0, kSelectedFocused); }

void DeselectAllListItems(gui::CListCtrl& list)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        list.SetItemState(row, 0, kSelectedFocused);
}

bool SelectAllListItems(gui::CListCtrl& list)
{
    const int count = list.GetItemCount();
    if (count == 0)
        return false;
    for (int row = 0; row < count; ++row)
        list.SetItemState(row, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
    list.SetItemState(count - 1, gui::LVIS_FOCUSED, gui::LVIS_FOCUSED);
    return true;
}

void SelectListItems(gui::CListCtrl& list, const std::list<int>& indexes)
{
    if (indexes.empty())
        return;
    for (int index : indexes)
        list.SetItemState(index, gui::LVIS_SELECTED, gui::LVIS_SELECTED);
    list.SetItemState(indexes.back(), gui::LVIS_FOCUSED, gui::LVIS_FOCUSED);
}

void DeselectListItems(gui::CListCtrl& list, const std::list<int>& indexes)
{
    for (int index : indexes)
        DeselectListItem(list, index);
}

int GetListColumnCount(const gui::CListCtrl& list) { return list.GetHeaderItemCount(); }

bool DeleteAllListItemsAndColumns(gui::CListCtrl& list)
{
    if (!list.DeleteAllItems())
        return false;
    for (int n = list.GetHeaderItemCount(); n > 0; --n)
        list.DeleteColumn(0);
    return list.GetHeaderItemCount() == 0;
}

bool SetListColumnWidths(gui::CListCtrl& list, int width)
{
    const int count = GetListColumnCount(list);
    if (count < 0)
        return false;
    list.SetRedraw(false);
    bool result = true;
    const int width16 = static_cast<int16_t>(width & 0xFFFF);
    for (int column = 0; column < count && result; ++column)
        result = list.SetColumnWidth(column, width16);
    list.SetRedraw(true);
    list.viewport()->update();
    return result;
}

bool AutoSizeListColumnsToHeader(gui::CListCtrl& list) { return SetListColumnWidths(list, gui::LVSCW_AUTOSIZE_USEHEADER); }

int ListSelectionToText(const gui::CListCtrl& list, std::wstring& text)
{
    const int columns = GetListColumnCount(list);
    if (columns <= 0)
        return std::max(columns, 0);
    text += GetCopiedHeadingLine(list);
    for (int row : SelectedRows(list))
    {
        for (int c = 0; c < columns; ++c)
        {
            if (c > 0)
                text += L'\t';
            text += list.GetItemText(row, c);
        }
        text += L"\r\n";
    }
    return -1;
}

bool CopyListSelectionToClipboard(const gui::CListCtrl& list, QWidget*)
{
    std::wstring text;
    ListSelectionToText(list, text);
    if (text.empty())
        return false;
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(QString::fromStdWString(text));
    return true;
}

void SyncCheckWithSelection(gui::CListCtrl& list, int index, bool checked)
{
    std::vector<int> rows = SelectedRows(list);
    if (std::find(rows.begin(), rows.end(), index) == rows.end())
        return;
    DeselectAllListItems(list);
    std::list<int> again;
    for (int row : rows)
        if (row != index)
        {
            list.SetCheck(row, checked);
            again.push_back(row);
        }
    again.push_back(index);
    SelectListItems(list, again);
}

void OnListItemCheckChanged(gui::CListCtrl& list, const gui::NMLISTVIEW& notification, long& result)
{
    // The handler's own changes raise further notifications of the list; it
    // does not follow them.
    static std::set<const gui::CListCtrl*> handling;
    result = 0;
    if (handling.count(&list))
        return;
    if ((notification.uChanged & gui::LVIF_STATE) && (notification.uOldState & gui::LVIS_STATEIMAGEMASK) &&
        notification.iItem >= 0)
    {
        handling.insert(&list);
        SyncCheckWithSelection(list, notification.iItem,
                               (notification.uNewState & gui::LVIS_STATEIMAGEMASK) == gui::INDEXTOSTATEIMAGEMASK(2));
        handling.erase(&list);
    }
}

void CListColumnSet::Add(const std::wstring& caption, const std::wstring& name, int32_t width)
{
    m_columns.push_back(CColumn{caption, name, width});
}

void CListColumnSet::InsertColumns(gui::CListCtrl& list, CRegistryEx::CRegistryNode* settings,
                                   const std::wstring& section) const
{
    CRegistryEx::CRegistryNode* node = settings ? settings->FindNode(section) : nullptr;
    const std::wstring prefix = std::to_wstring(gui::GetDlgCtrlID(&list));
    int position = 0;
    for (const CColumn& definition : m_columns)
    {
        int32_t width = definition.width;
        if (node)
            if (const CRegistryEx::CRegDataField* value = node->FindValue(prefix + definition.name))
            {
                int32_t stored = 0;
                if (value->GetInt32(stored))
                    width = stored;
            }
        gui::LVCOLUMN column;
        column.mask = gui::LVCF_FMT | gui::LVCF_WIDTH | gui::LVCF_TEXT;
        column.fmt = gui::LVCFMT_LEFT;
        column.cx = width;
        column.text = definition.caption;
        list.InsertColumn(position++, column);
    }
}

size_t CListColumnSet::FindColumn(const std::wstring& name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name == name)
            return i;
    throw kx::_std_exception<std::logic_error>(L"The list has no column named \"" + name + L"\".");
}

const CListColumnSet::CColumn& CListColumnSet::GetColumn(size_t index) const
{
    if (index >= m_columns.size())
        throw kx::_std_exception<std::out_of_range>(L"The list has no column " + std::to_wstring(index) + L".");
    return m_columns[index];
}

int CListRowWriter::BeginRow()
{
    const int row = m_list.InsertItem(gui::LVIF_TEXT, m_list.GetItemCount(), std::wstring(), 0, 0, -1, 0);
    if (row < 0)
        throw kx::_std_exception<std::runtime_error>(L"GDI allocation failed");
    m_row = row;
    return row;
}

bool CListRowWriter::SetCell(const std::wstring& column, const std::wstring& text)
{
    return m_list.SetItemText(m_row, static_cast<int>(m_columns.FindColumn(column)), text);
}
