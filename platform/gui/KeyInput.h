#pragma once
// In place of injecting key strokes into the desktop's input: each stroke
// becomes a key event of this process, sent to the widget that has the focus
// as it is sent, as if typed there. Keys of the numeric keypad carry the
// keypad modifier; a Shift press holds Shift for the strokes up to its
// release. Nothing reaches other programs.

#include <cstdint>

namespace gui
{
inline constexpr uint32_t KEYEVENTF_KEYUP = 0x0002;

struct KEYBDINPUT
{
    uint16_t wVk = 0;
    uint16_t wScan = 0;
    uint32_t dwFlags = 0;
};

// Answers the number of strokes delivered: a stroke with no widget to take
// it is dropped.
unsigned SendInput(const KEYBDINPUT* inputs, unsigned count);
}
