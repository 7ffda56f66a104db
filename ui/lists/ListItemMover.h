#pragma once
// Moves the selected rows of a report list up, down, to the top, to the
// bottom or together after the first selected row. A moved row keeps its
// texts, image, item data and check mark, and is selected afterwards.

#include <vector>

#include "platform/gui/ListCtrl.h"

class CListItemMover
{
public:
    enum EOperation
    {
        Up = 0,
        Down = 1,
        Top = 2,
        Bottom = 3,
        Together = 4,
    };

    explicit CListItemMover(gui::CListCtrl& list) : m_list(list) {}

    // Any other operation moves nothing.
    void Execute(int operation);

private:
    void MoveRow(int from, int to);

    gui::CListCtrl& m_list;
    std::vector<int> m_selected;
};
