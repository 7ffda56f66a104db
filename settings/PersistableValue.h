#pragma once
// One value of a details record: its key and an owned copy of its bytes, in
// the encoding of the kind of value stored (text with a byte-order mark,
// booleans as one byte, 32-bit values, identifiers, placements, locators or
// raw byte buffers).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CPersistableValue
{
public:
    CPersistableValue(std::wstring key, const void* bytes, size_t size);

    const std::wstring& GetKey() const noexcept { return m_key; }
    int32_t GetSize() const noexcept { return static_cast<int32_t>(m_bytes.size()); }
    const std::vector<uint8_t>& GetBytes() const noexcept { return m_bytes; }
    // Replaces the bytes by a copy of exactly these.
    void SetBytes(const void* bytes, size_t size);
    // The value read as text: the UTF-16 units after a leading FF FE, else the
    // bytes as ANSI text (so text stored without the mark still reads).
    std::wstring GetText() const;

private:
    std::wstring m_key;
    std::vector<uint8_t> m_bytes;
};
