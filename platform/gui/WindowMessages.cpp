#include "platform/gui/WindowMessages.h"

#include <QKeyEvent>

#include "platform/gui/KeyTable.h"

namespace gui
{
bool MessageFromEvent(const QEvent& event, uint32_t& message, uint32_t& wParam, int32_t& lParam)
{
    switch (event.type())
    {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    {
        const auto& key = static_cast<const QKeyEvent&>(event);
        const KeyEventKey translated = TranslateKeyEvent(key);
        const bool release = event.type() == QEvent::KeyRelease;
        message = release ? WM_KEYUP : WM_KEYDOWN;
        wParam = translated.virtualKey;
        uint32_t data = 1 | (translated.scanCode & 0xFF) << 16;
        if (release)
            data |= 0xC0000000u;
        else if (key.isAutoRepeat())
            data |= 0x40000000u;
        lParam = static_cast<int32_t>(data);
        return true;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        message = event.type() == QEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS;
        wParam = 0;
        lParam = 0;
        return true;
    default: return false;
    }
}
}
