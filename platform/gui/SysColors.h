#pragma once
// The system colours the window code asks for by their index, read from the
// application's palette. A change of the palette stands for the system's
// colour-change message: every listener is told on the window thread.

#include <functional>

#include "platform/gui/WinTypes.h"

namespace gui
{
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int COLOR_HOTLIGHT = 26;

// The colour of an index from the application's palette; black for an index
// without one.
COLORREF GetSysColor(int index);

// Listeners of colour changes; the id removes the listener again.
using SysColorListener = std::function<void()>;
int AddSysColorListener(SysColorListener listener);
void RemoveSysColorListener(int id);
}
