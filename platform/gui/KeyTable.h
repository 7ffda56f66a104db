#pragma once
// Qt's key events in the desktop platform's terms: the virtual-key code of a
// Qt key (keypad keys told apart by the keypad modifier; the shifted symbols
// of the US keyboard by the key that types them), its scan code, the
// character it types, and the Ctrl, Shift and Alt state that the platform's
// key-state query answers while the event is handled.

#include <cstdint>

#include <Qt>

class QKeyEvent;

namespace gui
{
struct KeyEventKey
{
    // 0 for a key the table does not know.
    uint32_t virtualKey = 0;
    uint32_t scanCode = 0;
    // The first UTF-16 unit of the text the event types; 0 for none.
    uint32_t character = 0;
};

uint32_t VirtualKeyFromQtKey(int key, Qt::KeyboardModifiers modifiers);
// The Qt key of a virtual key (keypad keys by their digit or symbol); 0 for
// one the table does not know.
int QtKeyFromVirtualKey(uint32_t virtualKey);
KeyEventKey TranslateKeyEvent(const QKeyEvent& event);
// Makes the event's Ctrl, Shift and Alt the state of platform::GetKeyState.
void SetKeyStateFrom(const QKeyEvent& event);
}
