#pragma once
// Where the hover kit's drop-downs (the combo's list, the tear-off palettes)
// open: under their anchor, kept on the screen. Screen coordinates.

#include "platform/windowing/Window.h"

// The limits a drop-down keeps to: the largest size a window may take, or
// the screen's size where that is not known.
platform::Size GetDropDownLimits();

// A rectangle passing the right limit moves left by the excess; one passing
// the bottom limit opens above the anchor instead (its bottom at the
// anchor's top).
void FitDropDownToScreen(platform::Rect& rect, int anchorTop, platform::Size limits);

// The combo's list: as high as its items need (whole items only, at most
// listHeight), or listHeight without items.
int ComboDropDownHeight(int listHeight, int itemCount, int itemHeight);
// Under the anchor, at least as wide as the combo's client area, two pixels
// to the left unless the combo is flat, and kept on the screen.
platform::Rect PlaceComboDropDown(const platform::Rect& anchor, int width, int height, int clientWidth, bool flat,
                                  platform::Size limits);
