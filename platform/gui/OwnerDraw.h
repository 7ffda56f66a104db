#pragma once
// Owner drawing: a control hands each item it shows to a drawing function
// with the item's index, its rectangle, its state and its item data, and the
// painter to draw with.

#include <cstdint>

#include "platform/gui/WinTypes.h"

class QPainter;

namespace gui
{
inline constexpr uint32_t ODA_DRAWENTIRE = 0x1;
inline constexpr uint32_t ODA_SELECT = 0x2;
inline constexpr uint32_t ODA_FOCUS = 0x4;
inline constexpr uint32_t ODS_SELECTED = 0x1;
inline constexpr uint32_t ODS_DISABLED = 0x4;
inline constexpr uint32_t ODS_FOCUS = 0x10;
// The item stands in the closed combo box's own field.
inline constexpr uint32_t ODS_COMBOBOXEDIT = 0x1000;

struct DRAWITEMSTRUCT
{
    int itemID = -1;
    uint32_t itemAction = ODA_DRAWENTIRE;
    uint32_t itemState = 0;
    RECT rcItem{};
    intptr_t itemData = 0;
    QPainter* painter = nullptr;
};

// An item an owner-drawn control is about to remove, told before it goes.
struct DELETEITEMSTRUCT
{
    int itemID = -1;
    intptr_t itemData = 0;
};
}
