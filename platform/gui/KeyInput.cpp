#include "platform/gui/KeyInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "platform/windowing/Keyboard.h"
#include "platform/gui/KeyTable.h"

namespace gui
{
namespace
{
bool IsKeypadKey(uint32_t virtualKey)
{
    using namespace platform;
    return (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) || virtualKey == VK_MULTIPLY ||
           virtualKey == VK_ADD || virtualKey == VK_SUBTRACT || virtualKey == VK_DECIMAL || virtualKey == VK_DIVIDE;
}

// Qt names a key that types a printable character by that character (letters
// in upper case).
int QtKeyOf(uint32_t virtualKey, wchar_t typed)
{
    if (typed >= 0x20 && typed < 0x7F)
        return typed >= L'a' && typed <= L'z' ? typed - L'a' + L'A' : typed;
    return QtKeyFromVirtualKey(virtualKey);
}
}

unsigned SendInput(const KEYBDINPUT* inputs, unsigned count)
{
    bool shift = platform::GetKeyState(platform::VK_SHIFT) < 0;
    unsigned sent = 0;
    for (unsigned i = 0; inputs && i < count; ++i)
    {
        const KEYBDINPUT& input = inputs[i];
        const bool up = (input.dwFlags & KEYEVENTF_KEYUP) != 0;
        int key = 0;
        QString text;
        Qt::KeyboardModifiers modifiers;
        if (input.wVk == platform::VK_SHIFT)
        {
            shift = !up;
            key = Qt::Key_Shift;
            if (shift)
                modifiers |= Qt::ShiftModifier;
        }
        else
        {
            uint8_t state[256] = {};
            if (shift)
            {
                state[platform::VK_SHIFT] = 0x80;
                modifiers |= Qt::ShiftModifier;
            }
            if (IsKeypadKey(input.wVk))
                modifiers |= Qt::KeypadModifier;
            uint16_t typed = 0;
            if (platform::ToAscii(input.wVk, input.wScan, state, &typed, 0) == 1)
                text = QString(QChar(typed));
            key = QtKeyOf(input.wVk, static_cast<wchar_t>(typed));
        }
        QWidget* target = QApplication::focusWidget();
        if (!target || key == 0)
            continue;
        QKeyEvent event(up ? QEvent::KeyRelease : QEvent::KeyPress, key, modifiers, input.wScan, input.wVk, 0, text);
        QCoreApplication::sendEvent(target, &event);
        ++sent;
    }
    return sent;
}
}
