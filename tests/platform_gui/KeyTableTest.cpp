#include "platform/gui/KeyTable.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/windowing/Keyboard.h"
#include "tests/support/gui/GuiTest.h"

TEST(KeyTable, QtKeysBecomeVirtualKeys)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    const std::vector<std::tuple<int, Qt::KeyboardModifiers, uint32_t>> cases = {
        {Qt::Key_H, Qt::ControlModifier, 'H'},
        {Qt::Key_7, none, '7'},
        {Qt::Key_7, keypad, platform::VK_NUMPAD0 + 7},
        {Qt::Key_F12, none, platform::VK_F1 + 11},
        {Qt::Key_Asterisk, keypad, platform::VK_MULTIPLY},
        {Qt::Key_Asterisk, Qt::ShiftModifier, '8'},
        {Qt::Key_Minus, keypad, platform::VK_SUBTRACT},
        {Qt::Key_Minus, none, platform::VK_OEM_MINUS},
        {Qt::Key_Comma, keypad, platform::VK_DECIMAL},
        {Qt::Key_Comma, none, platform::VK_OEM_COMMA},
        {Qt::Key_Slash, keypad, platform::VK_DIVIDE},
        {Qt::Key_Enter, keypad, platform::VK_RETURN},
        {Qt::Key_Return, none, platform::VK_RETURN},
        {Qt::Key_Delete, none, platform::VK_DELETE},
        {Qt::Key_Insert, keypad, platform::VK_INSERT},
        {Qt::Key_PageUp, none, platform::VK_PRIOR},
        {Qt::Key_Exclam, Qt::ShiftModifier, '1'},
        {Qt::Key_Space, none, platform::VK_SPACE},
        {Qt::Key_Launch0, none, 0},
    };
    for (const auto& [key, modifiers, expected] : cases)
        EXPECT_EQ(gui::VirtualKeyFromQtKey(key, modifiers), expected) << key;
}

TEST(KeyTable, EventsGiveScanCodeCharacterAndModifierState)
{
    testsupport::EnsureGuiApplication();
    const QKeyEvent star(QEvent::KeyPress, Qt::Key_Asterisk, Qt::KeypadModifier, QStringLiteral("*"));
    const gui::KeyEventKey key = gui::TranslateKeyEvent(star);
    EXPECT_EQ(key.virtualKey, platform::VK_MULTIPLY);
    EXPECT_EQ(key.scanCode, 0x37u);
    EXPECT_EQ(key.character, static_cast<uint32_t>('*'));

    const QKeyEvent ctrlAltF1(QEvent::KeyPress, Qt::Key_F1, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(gui::TranslateKeyEvent(ctrlAltF1).character, 0u);
    gui::SetKeyStateFrom(ctrlAltF1);
    EXPECT_LT(platform::GetKeyState(platform::VK_CONTROL), 0);
    EXPECT_EQ(platform::GetKeyState(platform::VK_SHIFT), 0);
    EXPECT_LT(platform::GetKeyState(platform::VK_MENU), 0);
    gui::SetKeyStateFrom(star);
    EXPECT_EQ(platform::GetKeyState(platform::VK_CONTROL), 0);
}
