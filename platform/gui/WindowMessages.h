#pragma once
// The window messages that code watching other windows' input reads, and the
// Qt events they stand for: key presses and releases (the virtual key in the
// first parameter; in the second the repeat count 1, the scan code in bits
// 16 to 23, bit 30 for a key that was already down and bit 31 for a
// release), and the focus coming and going. A widget's destruction stands
// for WM_DESTROY.

#include <cstdint>

class QEvent;

namespace gui
{
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_SETFOCUS = 0x0007;
inline constexpr uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;

// The message an event stands for; false for the events without one.
bool MessageFromEvent(const QEvent& event, uint32_t& message, uint32_t& wParam, int32_t& lParam);
}
