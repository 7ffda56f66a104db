#include "NetUtils/Base64Codec.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <array>

namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int8_t kDropped = -1;
constexpr int8_t kPadding = -2;
constexpr int8_t kInvalid = -3;

constexpr std::array<int8_t, 256> MakeDecodeTable()
{
    std::array<int8_t, 256> table{};
    for (auto& entry : table)
        entry = kInvalid;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    for (int c = 7; c <= 13; ++c)
        table[c] = kDropped;
    table[' '] = kDropped;
    table[0] = kDropped;
    table['='] = kPadding;
    return table;
}

constexpr std::array<int8_t, 256> kDecodeTable = MakeDecodeTable();
}

void CBase64Codec::Reset(std::vector<uint8_t>& buffer, size_t need)
{
    const size_t capacity = (need / 4096 + 1) * 4096;
    if (buffer.size() < capacity)
        buffer.assign(capacity, 0);
    else
        std::fill(buffer.begin(), buffer.end(), 0);
}

void CBase64Codec::Encode(const void* bytes, size_t count)
{
    const size_t length = (count + 2) / 3 * 4;
    Reset(m_text, length);
    const auto* in = static_cast<const uint8_t*>(bytes);
    uint8_t* out = m_text.data();
    size_t i = 0;
    for (; i + 3 <= count; i += 3)
    {
        const uint32_t group = uint32_t{in[i]} << 16 | uint32_t{in[i + 1]} << 8 | in[i + 2];
        *out++ = kAlphabet[group >> 18];
        *out++ = kAlphabet[(group >> 12) & 63];
        *out++ = kAlphabet[(group >> 6) & 63];
        *out++ = kAlphabet[group & 63];
    }
    if (const size_t rest = count - i; rest != 0)
    {
        const uint32_t group = uint32_t{in[i]} << 16 | (rest == 2 ? uint32_t{in[i + 1]} << 8 : 0);
        *out++ = kAlphabet[group >> 18];
        *out++ = kAlphabet[(group >> 12) & 63];
        *out++ = rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        *out++ = '=';
    }
    m_textLength = length;
}

void CBase64Codec::EncodeText(const std::wstring& text)
{
    const std::string bytes = platform::ToUtf16LE(text);
    Encode(bytes.data(), bytes.size());
}

const char* CBase64Codec::GetEncoded(size_t& length) const
{
    length = m_textLength;
    static const char kEmpty = 0;
    return m_text.empty() ? &kEmpty : reinterpret_cast<const char*>(m_text.data());
}

bool CBase64Codec::Decode(const void* text, size_t count)
{
    Reset(m_data, count / 4 * 3 + 3);
    m_dataLength = 0;
    const auto* in = static_cast<const uint8_t*>(text);
    uint8_t* out = m_data.data();
    uint32_t group = 0;
    int held = 0;
    bool padded = false;
    for (size_t i = 0; i < count; ++i)
    {
        const int8_t value = kDecodeTable[in[i]];
        if (value == kDropped)
            continue;
        if (value == kPadding)
        {
            padded = true;
            continue;
        }
        if (value == kInvalid || padded)
        {
            Reset(m_data, 0);
            return false;
        }
        group = group << 6 | static_cast<uint32_t>(value);
        if (++held == 4)
        {
            *out++ = static_cast<uint8_t>(group >> 16);
            *out++ = static_cast<uint8_t>(group >> 8);
            *out++ = static_cast<uint8_t>(group);
            group = 0;
            held = 0;
        }
    }
    if (held == 1)
    {
        Reset(m_data, 0);
        return false;
    }
    if (held >= 2)
    {
        group <<= 6 * (4 - held);
        *out++ = static_cast<uint8_t>(group >> 16);
        if (held == 3)
            *out++ = static_cast<uint8_t>(group >> 8);
    }
    m_dataLength = static_cast<size_t>(out - m_data.data());
    return true;
}

bool CBase64Codec::DecodeText(const std::wstring& text)
{
    const std::string bytes = platform::ToUtf16LE(text);
    return Decode(bytes.data(), bytes.size());
}

const uint8_t* CBase64Codec::GetDecoded(size_t& length) const
{
    length = m_dataLength;
    static const uint8_t kEmpty = 0;
    return m_data.empty() ? &kEmpty : m_data.data();
}
