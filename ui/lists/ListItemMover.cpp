#include "ui/lists/ListItemMover.h"

#include <string>

void CListItemMover::Execute(int operation)
{
    m_selected.clear();
    for (int row = m_list.GetNextItem(-1, gui::LVNI_SELECTED); row >= 0;
         row = m_list.GetNextItem(row, gui::LVNI_SELECTED))
        m_selected.push_back(row);
    if (m_selected.empty())
        return;
    const int count = m_list.GetItemCount();
    switch (operation)
    {
    case Up:
    {
        int taken = -1;
        for (int row : m_selected)
        {
            const int target = row > 0 ? row - 1 : 0;
            if (target == taken || target == row)
                taken = row;
            else
            {
                MoveRow(row, target);
                taken = target;
            }
        }
        break;
    }
    case Down:
    {
        int taken = -1;
        for (auto it = m_selected.rbegin(); it != m_selected.rend(); ++it)
        {
            const int row = *it;
            const int target = row < count - 1 ? row + 1 : row;
            if (target == taken || target == row)
                taken = row;
            else
            {
                MoveRow(row, target);
                taken = target;
            }
        }
        break;
    }
    case Top:
    {
        int moved = 0;
        for (auto it = m_selected.rbegin(); it != m_selected.rend(); ++it)
            MoveRow(*it + moved++, 0);
        break;
    }
    case Bottom:
    {
        int moved = 0;
        for (int row : m_selected)
            MoveRow(row - moved++, count - 1);
        break;
    }
    case Together:
    {
        const int first = m_selected.front();
        for (size_t n = 1; n < m_selected.size(); ++n)
        {
            const int target = first + static_cast<int>(n);
            if (m_selected[n] != target)
                MoveRow(m_selected[n], target);
        }
        break;
    }
    default:
        break;
    }
}

void CListItemMover::MoveRow(int from, int to)
{
    if (from == to)
        return;
    const std::wstring text = m_list.GetItemText(from, 0);
    const int image = m_list.GetItemImage(from);
    const intptr_t data = m_list.GetItemData(from);
    const uint32_t check = m_list.GetItemState(from, gui::LVIS_STATEIMAGEMASK);
    std::vector<std::wstring> columns;
    for (int c = 1; c < m_list.GetHeaderItemCount(); ++c)
        columns.push_back(m_list.GetItemText(from, c));
    m_list.DeleteItem(from);
    const int row = m_list.InsertItem(gui::LVIF_TEXT | gui::LVIF_IMAGE, to, text, 0, 0, image, 0);
    for (size_t c = 0; c < columns.size(); ++c)
        m_list.SetItemText(row, static_cast<int>(c) + 1, columns[c]);
    m_list.SetItemState(row, gui::LVIS_SELECTED | check, gui::LVIS_SELECTED | gui::LVIS_STATEIMAGEMASK);
    m_list.SetItemData(row, data);
}
