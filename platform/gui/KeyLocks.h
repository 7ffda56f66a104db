#pragma once
// The lock states of Caps Lock, Num Lock and Scroll Lock as the X server's
// keyboard extension (XKB) shows them on its named indicators.

#include "platform/windowing/Keyboard.h"

struct _XDisplay;

namespace gui
{
class CXkbKeyLocks : public platform::IKeyLockSource
{
public:
    // Reads from the display's core keyboard; a null display has every lock off.
    explicit CXkbKeyLocks(_XDisplay* display) noexcept : m_display(display) {}
    bool IsLockOn(uint32_t virtualKey) const override;

private:
    _XDisplay* m_display;
};

// Installs a source over the application's X display as the keyboard's lock
// source when the program runs on an X server; nothing happens elsewhere.
// Installing twice installs once.
void UseKeyLocksOfX11();
}
