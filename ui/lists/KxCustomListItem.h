#pragma once
// The item data of a list row that paints itself: asked for its colours
// before its row is drawn, when the list's custom drawing is on.

#include "platform/gui/ListCtrl.h"

class CKXListCtrl;

class CKxCustomListItem
{
public:
    virtual ~CKxCustomListItem() = default;
    // Sets the colours of the row in the request; answers the custom-draw
    // result (0 for the default drawing).
    virtual long OnCustomDraw(CKXListCtrl& list, gui::NMLVCUSTOMDRAW& draw) = 0;
};
