#pragma once
// The key faces of every on-screen keypad of the process: four image lists
// (40 × 40, 65 × 40, 85 × 40 and 40 × 20, in this order), each holding the
// key at rest and pressed, filled once from the resource library by the
// first keypad made. The store outlives every keypad; the application's
// shut-down deletes it.

#include "platform/gui/ImageList.h"

struct CKeypadImageStore
{
    gui::CImageList lists[4];
    bool filled = false;
};

// The process-wide pointer to the store, which is made when it is null.
CKeypadImageStore** KeypadImageStore();
// Destroys the four lists and the store; the pointer becomes null.
void DeleteKeypadImageStore();
