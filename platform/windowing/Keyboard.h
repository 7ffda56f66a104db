#pragma once
// In place of the keyboard layout calls: virtual-key codes, their scan codes
// and key names, the character a key types, the key that types a character,
// and the state of the modifier keys at the key event being handled. Keys
// are kept as the desktop platform's virtual-key codes, so stored shortcuts
// keep their form; the layout is the US one (the numeric keypad's decimal key
// types the user's decimal separator). The GUI layer maps its own key codes
// to these and sets the modifier state from each key event.

#include <cstdint>

namespace platform
{
// Virtual-key codes. Letters and digits are their upper-case ASCII codes.
inline constexpr uint32_t VK_BACK = 0x08;
inline constexpr uint32_t VK_TAB = 0x09;
inline constexpr uint32_t VK_RETURN = 0x0D;
inline constexpr uint32_t VK_SHIFT = 0x10;
inline constexpr uint32_t VK_CONTROL = 0x11;
inline constexpr uint32_t VK_MENU = 0x12;
inline constexpr uint32_t VK_PAUSE = 0x13;
inline constexpr uint32_t VK_CAPITAL = 0x14;
inline constexpr uint32_t VK_ESCAPE = 0x1B;
inline constexpr uint32_t VK_SPACE = 0x20;
inline constexpr uint32_t VK_PRIOR = 0x21;
inline constexpr uint32_t VK_NEXT = 0x22;
inline constexpr uint32_t VK_END = 0x23;
inline constexpr uint32_t VK_HOME = 0x24;
inline constexpr uint32_t VK_LEFT = 0x25;
inline constexpr uint32_t VK_UP = 0x26;
inline constexpr uint32_t VK_RIGHT = 0x27;
inline constexpr uint32_t VK_DOWN = 0x28;
inline constexpr uint32_t VK_SNAPSHOT = 0x2C;
inline constexpr uint32_t VK_INSERT = 0x2D;
inline constexpr uint32_t VK_DELETE = 0x2E;
inline constexpr uint32_t VK_NUMPAD0 = 0x60;
inline constexpr uint32_t VK_NUMPAD9 = 0x69;
inline constexpr uint32_t VK_MULTIPLY = 0x6A;
inline constexpr uint32_t VK_ADD = 0x6B;
inline constexpr uint32_t VK_SUBTRACT = 0x6D;
inline constexpr uint32_t VK_DECIMAL = 0x6E;
inline constexpr uint32_t VK_DIVIDE = 0x6F;
inline constexpr uint32_t VK_F1 = 0x70;
inline constexpr uint32_t VK_F24 = 0x87;
inline constexpr uint32_t VK_NUMLOCK = 0x90;
inline constexpr uint32_t VK_SCROLL = 0x91;
inline constexpr uint32_t VK_OEM_1 = 0xBA;      // ;:
inline constexpr uint32_t VK_OEM_PLUS = 0xBB;   // =+
inline constexpr uint32_t VK_OEM_COMMA = 0xBC;  // ,<
inline constexpr uint32_t VK_OEM_MINUS = 0xBD;  // -_
inline constexpr uint32_t VK_OEM_PERIOD = 0xBE; // .>
inline constexpr uint32_t VK_OEM_2 = 0xBF;      // /?
inline constexpr uint32_t VK_OEM_3 = 0xC0;      // `~
inline constexpr uint32_t VK_OEM_4 = 0xDB;      // [{
inline constexpr uint32_t VK_OEM_5 = 0xDC;      // \|
inline constexpr uint32_t VK_OEM_6 = 0xDD;      // ]}
inline constexpr uint32_t VK_OEM_7 = 0xDE;      // '"

// MapVirtualKeyW translations.
inline constexpr uint32_t MAPVK_VK_TO_VSC = 0;
inline constexpr uint32_t MAPVK_VSC_TO_VK = 1;
// The character the key types without modifiers (letters in upper case).
inline constexpr uint32_t MAPVK_VK_TO_CHAR = 2;
// The scan code with 0xE0 in its second byte for the extended keys.
inline constexpr uint32_t MAPVK_VK_TO_VSC_EX = 4;

// Key-name flags of GetKeyNameTextW's argument: the extended-key bit and the
// bit that merges the left and right forms of a key.
inline constexpr uint32_t KEYNAME_EXTENDED = 1u << 24;
inline constexpr uint32_t KEYNAME_DONT_CARE = 1u << 25;

// The scan code of a virtual key (0 when the layout has none), the
// virtual key of a scan code (0 for none; the extended scan codes go through
// MAPVK_VK_TO_VSC_EX only), or the character of a virtual key (0 for none).
uint32_t MapVirtualKeyW(uint32_t code, uint32_t mapType);

// The name of the key in bits 16 to 23 (scan code) and 24 (extended) of
// keyFlags into the buffer, ended by a NUL and cut to fit; the name's length,
// 0 for an unknown key or no room.
int GetKeyNameTextW(uint32_t keyFlags, wchar_t* buffer, int size);

// The character the key types in the keyboard state (one byte per virtual
// key; the high bit marks a key that is down). Answers 1 with the character,
// 0 when the key types none.
int ToAscii(uint32_t virtualKey, uint32_t scanCode, const uint8_t (&state)[256], uint16_t* character,
            uint32_t flags);

// The key that types the character: the virtual key in the low byte and the
// modifiers to hold in the high byte (1 Shift, 2 Ctrl, 4 Alt); -1 when no
// key types it.
int16_t VkKeyScanW(wchar_t character);

// The state of a key at the key event being handled: negative while it is
// down. Only Ctrl, Shift and Alt are followed; the GUI layer sets them from
// every key event before the event is handled.
// Caps Lock, Num Lock and Scroll Lock answer their lock state in the low
// bit (1 while locked), as the lock source tells it.
int16_t GetKeyState(uint32_t virtualKey);
void SetModifierKeyState(bool ctrl, bool shift, bool alt) noexcept;

// Where the lock states of Caps Lock, Num Lock and Scroll Lock come from (the
// GUI layer reads them from the X server); without a source every lock is off.
class IKeyLockSource
{
public:
    virtual ~IKeyLockSource() = default;
    // Whether the lock of VK_CAPITAL, VK_NUMLOCK or VK_SCROLL is on.
    virtual bool IsLockOn(uint32_t virtualKey) const = 0;
};
// Installs the source (null: none) and answers the one it replaces.
const IKeyLockSource* SetKeyLockSource(const IKeyLockSource* source) noexcept;
}
