#include "platform/windowing/Keyboard.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <locale>

#include "platform/locale/UserLocale.h"

namespace platform
{
namespace
{
struct KeyEntry
{
    uint32_t virtualKey;
    uint8_t scanCode;
    bool extended;
    const wchar_t* name;
    // What the key types, without and with Shift (0 for nothing).
    wchar_t plain;
    wchar_t shifted;
};

// The US keyboard: the keys of the main block, the cursor block and the
// numeric keypad (with Num Lock on), by their scan codes.
constexpr KeyEntry kKeys[] = {
    {VK_ESCAPE, 0x01, false, L"Esc", 0x1B, 0x1B},
    {'1', 0x02, false, L"1", L'1', L'!'},
    {'2', 0x03, false, L"2", L'2', L'@'},
    {'3', 0x04, false, L"3", L'3', L'#'},
    {'4', 0x05, false, L"4", L'4', L'$'},
    {'5', 0x06, false, L"5", L'5', L'%'},
    {'6', 0x07, false, L"6", L'6', L'^'},
    {'7', 0x08, false, L"7", L'7', L'&'},
    {'8', 0x09, false, L"8", L'8', L'*'},
    {'9', 0x0A, false, L"9", L'9', L'('},
    {'0', 0x0B, false, L"0", L'0', L')'},
    {VK_OEM_MINUS, 0x0C, false, L"-", L'-', L'_'},
    {VK_OEM_PLUS, 0x0D, false, L"=", L'=', L'+'},
    {VK_BACK, 0x0E, false, L"Backspace", 0x08, 0x08},
    {VK_TAB, 0x0F, false, L"Tab", 0x09, 0x09},
    {'Q', 0x10, false, L"Q", L'q', L'Q'},
    {'W', 0x11, false, L"W", L'w', L'W'},
    {'E', 0x12, false, L"E", L'e', L'E'},
    {'R', 0x13, false, L"R", L'r', L'R'},
    {'T', 0x14, false, L"T", L't', L'T'},
    {'Y', 0x15, false, L"Y", L'y', L'Y'},
    {'U', 0x16, false, L"U", L'u', L'U'},
    {'I', 0x17, false, L"I", L'i', L'I'},
    {'O', 0x18, false, L"O", L'o', L'O'},
    {'P', 0x19, false, L"P", L'p', L'P'},
    {VK_OEM_4, 0x1A, false, L"[", L'[', L'{'},
    {VK_OEM_6, 0x1B, false, L"]", L']', L'}'},
    {VK_RETURN, 0x1C, false, L"Enter", 0x0D, 0x0D},
    {VK_CONTROL, 0x1D, false, L"Ctrl", 0, 0},
    {'A', 0x1E, false, L"A", L'a', L'A'},
    {'S', 0x1F, false, L"S", L's', L'S'},
    {'D', 0x20, false, L"D", L'd', L'D'},
    {'F', 0x21, false, L"F", L'f', L'F'},
    {'G', 0x22, false, L"G", L'g', L'G'},
    {'H', 0x23, false, L"H", L'h', L'H'},
    {'J', 0x24, false, L"J", L'j', L'J'},
    {'K', 0x25, false, L"K", L'k', L'K'},
    {'L', 0x26, false, L"L", L'l', L'L'},
    {VK_OEM_1, 0x27, false, L";", L';', L':'},
    {VK_OEM_7, 0x28, false, L"'", L'\'', L'"'},
    {VK_OEM_3, 0x29, false, L"`", L'`', L'~'},
    {VK_SHIFT, 0x2A, false, L"Shift", 0, 0},
    {VK_OEM_5, 0x2B, false, L"\\", L'\\', L'|'},
    {'Z', 0x2C, false, L"Z", L'z', L'Z'},
    {'X', 0x2D, false, L"X", L'x', L'X'},
    {'C', 0x2E, false, L"C", L'c', L'C'},
    {'V', 0x2F, false, L"V", L'v', L'V'},
    {'B', 0x30, false, L"B", L'b', L'B'},
    {'N', 0x31, false, L"N", L'n', L'N'},
    {'M', 0x32, false, L"M", L'm', L'M'},
    {VK_OEM_COMMA, 0x33, false, L",", L',', L'<'},
    {VK_OEM_PERIOD, 0x34, false, L".", L'.', L'>'},
    {VK_OEM_2, 0x35, false, L"/", L'/', L'?'},
    {VK_MULTIPLY, 0x37, false, L"Num *", L'*', L'*'},
    {VK_MENU, 0x38, false, L"Alt", 0, 0},
    {VK_SPACE, 0x39, false, L"Space", L' ', L' '},
    {VK_CAPITAL, 0x3A, false, L"Caps Lock", 0, 0},
    {VK_F1 + 0, 0x3B, false, L"F1", 0, 0},
    {VK_F1 + 1, 0x3C, false, L"F2", 0, 0},
    {VK_F1 + 2, 0x3D, false, L"F3", 0, 0},
    {VK_F1 + 3, 0x3E, false, L"F4", 0, 0},
    {VK_F1 + 4, 0x3F, false, L"F5", 0, 0},
    {VK_F1 + 5, 0x40, false, L"F6", 0, 0},
    {VK_F1 + 6, 0x41, false, L"F7", 0, 0},
    {VK_F1 + 7, 0x42, false, L"F8", 0, 0},
    {VK_F1 + 8, 0x43, false, L"F9", 0, 0},
    {VK_F1 + 9, 0x44, false, L"F10", 0, 0},
    {VK_PAUSE, 0x45, false, L"Pause", 0, 0},
    {VK_SCROLL, 0x46, false, L"Scroll Lock", 0, 0},
    {VK_NUMPAD0 + 7, 0x47, false, L"Num 7", L'7', L'7'},
    {VK_NUMPAD0 + 8, 0x48, false, L"Num 8", L'8', L'8'},
    {VK_NUMPAD0 + 9, 0x49, false, L"Num 9", L'9', L'9'},
    {VK_SUBTRACT, 0x4A, false, L"Num -", L'-', L'-'},
    {VK_NUMPAD0 + 4, 0x4B, false, L"Num 4", L'4', L'4'},
    {VK_NUMPAD0 + 5, 0x4C, false, L"Num 5", L'5', L'5'},
    {VK_NUMPAD0 + 6, 0x4D, false, L"Num 6", L'6', L'6'},
    {VK_ADD, 0x4E, false, L"Num +", L'+', L'+'},
    {VK_NUMPAD0 + 1, 0x4F, false, L"Num 1", L'1', L'1'},
    {VK_NUMPAD0 + 2, 0x50, false, L"Num 2", L'2', L'2'},
    {VK_NUMPAD0 + 3, 0x51, false, L"Num 3", L'3', L'3'},
    {VK_NUMPAD0 + 0, 0x52, false, L"Num 0", L'0', L'0'},
    // Types the user's decimal separator (see DecimalCharacter).
    {VK_DECIMAL, 0x53, false, L"Num Del", L'.', L'.'},
    {VK_F1 + 10, 0x57, false, L"F11", 0, 0},
    {VK_F1 + 11, 0x58, false, L"F12", 0, 0},
    {VK_F1 + 12, 0x64, false, L"F13", 0, 0},
    {VK_F1 + 13, 0x65, false, L"F14", 0, 0},
    {VK_F1 + 14, 0x66, false, L"F15", 0, 0},
    {VK_F1 + 15, 0x67, false, L"F16", 0, 0},
    {VK_F1 + 16, 0x68, false, L"F17", 0, 0},
    {VK_F1 + 17, 0x69, false, L"F18", 0, 0},
    {VK_F1 + 18, 0x6A, false, L"F19", 0, 0},
    {VK_F1 + 19, 0x6B, false, L"F20", 0, 0},
    {VK_F1 + 20, 0x6C, false, L"F21", 0, 0},
    {VK_F1 + 21, 0x6D, false, L"F22", 0, 0},
    {VK_F1 + 22, 0x6E, false, L"F23", 0, 0},
    {VK_F1 + 23, 0x76, false, L"F24", 0, 0},
    // The extended keys.
    {VK_DIVIDE, 0x35, true, L"Num /", L'/', L'/'},
    {VK_SNAPSHOT, 0x37, true, L"Prnt Scrn", 0, 0},
    {VK_NUMLOCK, 0x45, true, L"Num Lock", 0, 0},
    {VK_HOME, 0x47, true, L"Home", 0, 0},
    {VK_UP, 0x48, true, L"Up", 0, 0},
    {VK_PRIOR, 0x49, true, L"Page Up", 0, 0},
    {VK_LEFT, 0x4B, true, L"Left", 0, 0},
    {VK_RIGHT, 0x4D, true, L"Right", 0, 0},
    {VK_END, 0x4F, true, L"End", 0, 0},
    {VK_DOWN, 0x50, true, L"Down", 0, 0},
    {VK_NEXT, 0x51, true, L"Page Down", 0, 0},
    {VK_INSERT, 0x52, true, L"Insert", 0, 0},
    {VK_DELETE, 0x53, true, L"Delete", 0, 0},
};

// Keys with a name of their own that no virtual key of the table reaches.
struct NamedScanCode
{
    uint8_t scanCode;
    bool extended;
    const wchar_t* name;
    const wchar_t* mergedName; // with KEYNAME_DONT_CARE
};

constexpr NamedScanCode kSideKeys[] = {
    {0x36, false, L"Right Shift", L"Shift"},
    {0x1C, true, L"Num Enter", L"Num Enter"},
    {0x1D, true, L"Right Ctrl", L"Ctrl"},
    {0x38, true, L"Right Alt", L"Alt"},
};

const KeyEntry* FindByVirtualKey(uint32_t virtualKey)
{
    for (const KeyEntry& key : kKeys)
        if (key.virtualKey == virtualKey)
            return &key;
    return nullptr;
}

const KeyEntry* FindByScanCode(uint32_t scanCode, bool extended)
{
    for (const KeyEntry& key : kKeys)
        if (key.scanCode == scanCode && key.extended == extended)
            return &key;
    return nullptr;
}

// The user's decimal separator when the keypad can type it.
wchar_t DecimalCharacter()
{
    const wchar_t separator = std::use_facet<std::numpunct<wchar_t>>(GetUserDefaultLocale()).decimal_point();
    return separator > 0 && separator < 0x100 ? separator : L'.';
}

bool g_ctrlDown = false;
bool g_shiftDown = false;
bool g_altDown = false;
const IKeyLockSource* g_lockSource = nullptr;
}

uint32_t MapVirtualKeyW(uint32_t code, uint32_t mapType)
{
    switch (mapType)
    {
    case MAPVK_VK_TO_VSC:
    case MAPVK_VK_TO_VSC_EX:
    {
        const KeyEntry* key = FindByVirtualKey(code);
        if (!key)
            return 0;
        return key->scanCode | (mapType == MAPVK_VK_TO_VSC_EX && key->extended ? 0xE000u : 0u);
    }
    case MAPVK_VSC_TO_VK:
    {
        const KeyEntry* key = FindByScanCode(code, false);
        return key ? key->virtualKey : 0;
    }
    case MAPVK_VK_TO_CHAR:
    {
        const KeyEntry* key = FindByVirtualKey(code);
        if (!key)
            return 0;
        const wchar_t typed = code == VK_DECIMAL ? DecimalCharacter() : key->plain;
        return typed >= L'a' && typed <= L'z' ? static_cast<uint32_t>(typed - L'a' + L'A') : static_cast<uint32_t>(typed);
    }
    default: return 0;
    }
}

int GetKeyNameTextW(uint32_t keyFlags, wchar_t* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    const uint32_t scanCode = (keyFlags >> 16) & 0xFF;
    const bool extended = (keyFlags & KEYNAME_EXTENDED) != 0;
    const bool merged = (keyFlags & KEYNAME_DONT_CARE) != 0;
    const wchar_t* name = nullptr;
    for (const NamedScanCode& side : kSideKeys)
        if (side.scanCode == scanCode && side.extended == extended)
            name = merged ? side.mergedName : side.name;
    if (!name)
    {
        const KeyEntry* key = FindByScanCode(scanCode, extended);
        if (!key)
            return 0;
        name = key->name;
    }
    const int length = static_cast<int>(std::min<size_t>(std::wcslen(name), static_cast<size_t>(size - 1)));
    std::wmemcpy(buffer, name, static_cast<size_t>(length));
    buffer[length] = 0;
    return length;
}

int ToAscii(uint32_t virtualKey, uint32_t, const uint8_t (&state)[256], uint16_t* character, uint32_t)
{
    const KeyEntry* key = FindByVirtualKey(virtualKey);
    // Only Shift and Caps Lock change what a key of the table types; with
    // Ctrl or Alt down it types nothing here.
    if (!key || !character || (state[VK_CONTROL] & 0x80) || (state[VK_MENU] & 0x80))
        return 0;
    bool shift = (state[VK_SHIFT] & 0x80) != 0;
    if ((state[VK_CAPITAL] & 0x01) && key->plain >= L'a' && key->plain <= L'z')
        shift = !shift;
    wchar_t typed = shift ? key->shifted : key->plain;
    if (virtualKey == VK_DECIMAL)
        typed = DecimalCharacter();
    if (typed == 0)
        return 0;
    *character = static_cast<uint16_t>(typed);
    return 1;
}

int16_t VkKeyScanW(wchar_t character)
{
    if (character == 0)
        return -1;
    // The main block first, as the layout's own search goes.
    for (const KeyEntry& key : kKeys)
    {
        if (key.virtualKey >= VK_NUMPAD0 && key.virtualKey <= VK_DIVIDE)
            continue;
        if (key.plain == character)
            return static_cast<int16_t>(key.virtualKey);
        if (key.shifted == character)
            return static_cast<int16_t>(0x100 | key.virtualKey);
    }
    return -1;
}

int16_t GetKeyState(uint32_t virtualKey)
{
    bool down = false;
    switch (virtualKey)
    {
    case VK_CONTROL: down = g_ctrlDown; break;
    case VK_SHIFT: down = g_shiftDown; break;
    case VK_MENU: down = g_altDown; break;
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL: return g_lockSource && g_lockSource->IsLockOn(virtualKey) ? 1 : 0;
    default: break;
    }
    return down ? static_cast<int16_t>(-128) : 0;
}

const IKeyLockSource* SetKeyLockSource(const IKeyLockSource* source) noexcept
{
    const IKeyLockSource* previous = g_lockSource;
    g_lockSource = source;
    return previous;
}

void SetModifierKeyState(bool ctrl, bool shift, bool alt) noexcept
{
    g_ctrlDown = ctrl;
    g_shiftDown = shift;
    g_altDown = alt;
}
}
