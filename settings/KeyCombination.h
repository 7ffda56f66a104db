#pragma once
// One key combination of the keyboard shortcuts and of the favourite windows:
// a virtual-key code and the modifiers held with it (1 Ctrl, 2 Shift, 4 Alt).
// Combinations order by key, then modifiers, both unsigned. Stored as the key
// and the modifiers, each 32-bit little-endian.

#include <cstdint>
#include <string>
#include <utility>

namespace kx
{
class CBitBucket;
}

class CKeyCombination
{
public:
    static constexpr uint32_t kCtrl = 1;
    static constexpr uint32_t kShift = 2;
    static constexpr uint32_t kAlt = 4;

    // A key that types a character: its scan code and the character.
    using CharacterKey = std::pair<uint32_t, uint32_t>;

    CKeyCombination() = default;
    CKeyCombination(uint32_t key, uint32_t modifiers) : m_key(key), m_modifiers(modifiers) {}

    uint32_t GetKey() const noexcept { return m_key; }
    uint32_t GetModifiers() const noexcept { return m_modifiers; }

    auto operator<=>(const CKeyCombination&) const = default;

    // "CTRL + SHIFT + ALT + " as far as held, then the key's name; false for
    // a key without a scan code or a name.
    bool ToText(std::wstring& text) const;
    // The scan code and the character of a key without modifiers that types
    // exactly one character; false otherwise.
    bool ToCharacterKey(CharacterKey& key) const;

    // The 8-byte stored form; a failed write or read changes nothing.
    bool Write(kx::CBitBucket& bucket) const;
    bool Read(kx::CBitBucket& bucket);

private:
    uint32_t m_key = 0;
    uint32_t m_modifiers = 0;
};
