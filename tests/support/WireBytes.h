#pragma once
// Golden wire bytes built by hand: little-endian values appended in order,
// sections whose 32-bit length is filled in when they close, and texts in
// UTF-16LE with their byte count.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport
{
class CWireBytes
{
public:
    CWireBytes& U8(uint32_t v)
    {
        m_bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    CWireBytes& U16(uint32_t v) { return Little(v, 2); }
    CWireBytes& U32(uint32_t v) { return Little(v, 4); }
    CWireBytes& I32(int32_t v) { return Little(static_cast<uint32_t>(v), 4); }
    CWireBytes& I64(int64_t v) { return Little(static_cast<uint64_t>(v), 8); }
    CWireBytes& F64(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return Little(bits, 8);
    }
    CWireBytes& Zeros(size_t n)
    {
        m_bytes.insert(m_bytes.end(), n, 0);
        return *this;
    }
    // A 32-bit byte count, then the text as UTF-16LE (characters in the
    // basic plane only).
    CWireBytes& Text(const std::wstring& text)
    {
        U32(static_cast<uint32_t>(text.size() * 2));
        for (wchar_t c : text)
            U16(static_cast<uint32_t>(c));
        return *this;
    }
    // A 32-bit byte count, then one byte a character (ANSI).
    CWireBytes& AnsiText(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        for (char c : text)
            U8(static_cast<uint8_t>(c));
        return *this;
    }
    // A section around bytes built apart: their length, then the bytes.
    CWireBytes& Section(const std::vector<uint8_t>& inner)
    {
        U32(static_cast<uint32_t>(inner.size()));
        return Append(inner);
    }
    // Opens a section: the length word is written when Close is called.
    CWireBytes& Open()
    {
        m_open.push_back(m_bytes.size());
        return U32(0);
    }
    CWireBytes& Close()
    {
        const size_t start = m_open.back();
        m_open.pop_back();
        const auto length = static_cast<uint32_t>(m_bytes.size() - start - 4);
        for (int i = 0; i < 4; ++i)
            m_bytes[start + i] = static_cast<uint8_t>(length >> (8 * i));
        return *this;
    }
    CWireBytes& Append(const std::vector<uint8_t>& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }

    CWireBytes& Append(std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            U8(static_cast<uint32_t>(b));
        return *this;
    }

    const std::vector<uint8_t>& Get() const { return m_bytes; }
    operator const std::vector<uint8_t>&() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

private:
    CWireBytes& Little(uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }

    std::vector<uint8_t> m_bytes;
    std::vector<size_t> m_open;
};
}
