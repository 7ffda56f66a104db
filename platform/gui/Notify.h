#pragma once
// Notifications that controls send to their parent window: a header naming
// the control, its id and the notification code, followed by the fields of
// the notification. A control hands the whole record to its parent through a
// signal; receivers read the code and then the record it belongs to.
// Keyboard and mouse modifier flags as the window code reads them.

#include <cstdint>

class QMouseEvent;
class QWidget;

namespace gui
{
struct NMHDR
{
    QWidget* hwndFrom = nullptr;
    int idFrom = 0;
    int code = 0;
};

// Notification codes every control may send.
inline constexpr int NM_CLICK = -2;
inline constexpr int NM_DBLCLK = -3;
inline constexpr int NM_RCLICK = -5;
inline constexpr int NM_SETFOCUS = -7;
inline constexpr int NM_KILLFOCUS = -8;

// Mouse message key flags.
inline constexpr uint32_t MK_LBUTTON = 0x1;
inline constexpr uint32_t MK_RBUTTON = 0x2;
inline constexpr uint32_t MK_SHIFT = 0x4;
inline constexpr uint32_t MK_CONTROL = 0x8;

// The key flags (MK_...) of a mouse event.
uint32_t MouseKeysOf(const QMouseEvent* event);
}
