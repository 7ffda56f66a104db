#pragma once
// A grid view for the group control object's buttons: 10 by 10 cells of 100
// by 20 pixels, laid out at once, so that a test can point the cursor at a
// button.

#include "platform/gui/GXGridView.h"

namespace groupctrltest
{
class GroupCtrlGrid : public gui::CGXGridView
{
public:
    GroupCtrlGrid()
    {
        SetRowCount(10, gridmodel::kUpdateNone);
        SetColCount(10, gridmodel::kUpdateNone);
        SetDefaultRowHeight(20, gridmodel::kUpdateNone);
        SetDefaultColWidth(100, gridmodel::kUpdateNone);
        resize(800, 400);
        SyncLayout();
    }
};
}
