#include "settings/KeyCombination.h"

#include <cstring>

#include "foundation/BitBucket.h"
#include "foundation/TextUtility.h"
#include "platform/windowing/Keyboard.h"
#include "settings/BlobRollbackGuard.h"

bool CKeyCombination::ToText(std::wstring& text) const
{
    std::wstring result;
    if (m_modifiers & kCtrl)
        result += L"CTRL + ";
    if (m_modifiers & kShift)
        result += L"SHIFT + ";
    if (m_modifiers & kAlt)
        result += L"ALT + ";
    // The name of the key itself: the extended keys (Insert, Delete, the
    // cursor block, the keypad's divide) are named as such, not after the
    // keypad key that shares their scan code.
    const uint32_t scanCode = platform::MapVirtualKeyW(m_key, platform::MAPVK_VK_TO_VSC_EX);
    if ((scanCode & 0xFF) == 0)
        return false;
    uint32_t keyFlags = ((scanCode & 0xFF) << 16) | platform::KEYNAME_DONT_CARE;
    if ((scanCode & 0xFF00) == 0xE000)
        keyFlags |= platform::KEYNAME_EXTENDED;
    wchar_t name[100];
    if (platform::GetKeyNameTextW(keyFlags, name, 100) == 0)
        return false;
    result += name;
    text = TrimBlanks(result);
    return true;
}

bool CKeyCombination::ToCharacterKey(CharacterKey& key) const
{
    if (m_modifiers != 0)
        return false;
    const uint32_t scanCode = platform::MapVirtualKeyW(m_key, platform::MAPVK_VK_TO_VSC);
    uint8_t state[256];
    std::memset(state, 0, sizeof state);
    if (m_key < 256)
        state[m_key] = 0xF0;
    uint16_t character = 0;
    if (platform::ToAscii(m_key, scanCode, state, &character, 0) != 1)
        return false;
    key = {scanCode, static_cast<uint32_t>(character & 0xFF)};
    return true;
}

bool CKeyCombination::Write(kx::CBitBucket& bucket) const
{
    CBlobRollbackGuard guard(bucket);
    if (!bucket.Write(&m_key, sizeof m_key) || !bucket.Write(&m_modifiers, sizeof m_modifiers))
        return false;
    guard.Dismiss();
    return true;
}

bool CKeyCombination::Read(kx::CBitBucket& bucket)
{
    CBlobRollbackGuard guard(bucket);
    uint32_t key = 0;
    uint32_t modifiers = 0;
    if (!bucket.Read(&key, sizeof key) || !bucket.Read(&modifiers, sizeof modifiers))
        return false;
    guard.Dismiss();
    m_key = key;
    m_modifiers = modifiers;
    return true;
}
