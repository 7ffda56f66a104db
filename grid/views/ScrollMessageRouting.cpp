#include "grid/views/ScrollMessageRouting.h"

#include <algorithm>
#include <cstdint>

#include <QKeyEvent>
#include <QWheelEvent>

#include "grid/interests/ScrollInterestRegistry.h"
#include "platform/gui/WindowMessages.h"
#include "platform/windowing/Keyboard.h"

bool RouteWheelToScrollObjects(const QWheelEvent& event)
{
    const int delta = std::clamp(event.angleDelta().y(), -32768, 32767);
    const uint32_t wParam = static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(delta))) << 16;
    const QPoint global = event.globalPosition().toPoint();
    const auto lParam = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(global.y())) << 16) |
                                             static_cast<uint16_t>(global.x()));
    return GetScrollInterestRegistry().RouteMouseWheel(wParam, lParam);
}

bool RouteKeyToScrollObjects(QObject* sender, const QKeyEvent& event)
{
    uint32_t message = 0;
    uint32_t key = 0;
    int32_t data = 0;
    if (!gui::MessageFromEvent(event, message, key, data))
        return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    platform::SetModifierKeyState(modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::ShiftModifier),
                                  modifiers.testFlag(Qt::AltModifier));
    const auto flags = static_cast<uint32_t>(data);
    bool handled = GetScrollInterestRegistry().RouteKey(sender, message, key, flags & 0xFFFF, flags >> 16);
    // A key that types a character (Backspace and Escape included) follows
    // as a character message, which type-ahead searches hear.
    const QString text = event.text();
    if (message == gui::WM_KEYDOWN && !handled && text.size() == 1 &&
        (text[0].isPrint() || text[0] == QChar(0x08) || text[0] == QChar(0x1B)))
        handled = GetScrollInterestRegistry().RouteKey(sender, gui::WM_CHAR, text[0].unicode(), flags & 0xFFFF,
                                                       flags >> 16);
    return handled;
}
