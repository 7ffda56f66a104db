#include "platform/text/Text.h"

#include <array>
#include <bit>
#include <cstring>
#include <cwctype>

#include <locale.h>
#include <wctype.h>

namespace platform
{
namespace
{
// Windows-1252 bytes 0x80 to 0x9F. The five bytes the code page leaves
// undefined map to the C1 control of the same value, as the system's own
// conversion does, so every byte round-trips.
constexpr std::array<char16_t, 32> kAnsiHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int AnsiByte(wchar_t ch) noexcept
{
    const auto c = static_cast<uint32_t>(ch);
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (size_t i = 0; i < kAnsiHigh.size(); ++i)
        if (kAnsiHigh[i] == c)
            return static_cast<int>(0x80 + i);
    return -1;
}

bool IsSurrogate(uint32_t c) noexcept { return c >= 0xD800 && c <= 0xDFFF; }
}

size_t Utf16Length(std::wstring_view text) noexcept
{
    // Code points U+10000 to U+10FFFF take two units. Counted without a
    // branch, so the compiler runs the loop on vectors.
    size_t units = text.size();
    for (wchar_t ch : text)
        units += static_cast<uint32_t>(ch) - 0x10000 < 0x100000;
    return units;
}

namespace
{
// Calls put with each UTF-16 unit of the text: code points above U+FFFF as
// surrogate pairs, values beyond U+10FFFF as U+FFFD.
template <typename Put> void ForEachUtf16Unit(std::wstring_view text, Put&& put)
{
    for (wchar_t ch : text)
    {
        auto c = static_cast<uint32_t>(ch);
        if (c > 0x10FFFF)
            c = kReplacementChar;
        if (c > 0xFFFF)
        {
            c -= 0x10000;
            put(0xD800 + (c >> 10));
            put(0xDC00 + (c & 0x3FF));
        }
        else
            put(c);
    }
}

// Decodes count units into out, unit(i) giving each: pairs of surrogates
// join, a lone surrogate stays as its own value. The text never has more
// characters than units, so out is sized once and keeps its capacity.
template <typename Unit> void DecodeUtf16Units(size_t count, Unit&& unit, std::wstring& out)
{
    out.resize(count);
    wchar_t* const chars = out.data();
    size_t n = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const uint32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF)
        {
            chars[n++] = static_cast<wchar_t>(0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        }
        else
            chars[n++] = static_cast<wchar_t>(c);
    }
    out.resize(n);
}

template <typename Unit> std::wstring DecodeUtf16Units(size_t count, Unit&& unit)
{
    std::wstring out;
    DecodeUtf16Units(count, unit, out);
    return out;
}
}

std::u16string ToUtf16(std::wstring_view text)
{
    std::u16string out;
    out.reserve(text.size());
    ForEachUtf16Unit(text, [&out](uint32_t unit) { out.push_back(static_cast<char16_t>(unit)); });
    return out;
}

namespace
{
// Walks a text's UTF-16 units one at a time, as ToUtf16 would produce them.
class CUtf16Units
{
public:
    explicit CUtf16Units(std::wstring_view text) noexcept : m_text(text) {}
    bool Next(char16_t& unit) noexcept
    {
        if (m_pending)
        {
            unit = m_pending;
            m_pending = 0;
            return true;
        }
        if (m_index == m_text.size())
            return false;
        auto c = static_cast<uint32_t>(m_text[m_index++]);
        if (c > 0x10FFFF)
            c = kReplacementChar;
        if (c > 0xFFFF)
        {
            c -= 0x10000;
            unit = static_cast<char16_t>(0xD800 + (c >> 10));
            m_pending = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
        else
            unit = static_cast<char16_t>(c);
        return true;
    }

private:
    std::wstring_view m_text;
    size_t m_index = 0;
    char16_t m_pending = 0;
};
}

bool EqualIgnoringCase(std::wstring_view left, std::wstring_view right) noexcept
{
    if (left.size() != right.size())
        return false;
    for (size_t i = 0; i < left.size(); ++i)
    {
        if (std::towlower(static_cast<wint_t>(left[i])) != std::towlower(static_cast<wint_t>(right[i])))
            return false;
    }
    return true;
}

std::wstring ToLower(std::wstring_view text)
{
    std::wstring lower(text);
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return lower;
}

int CompareUtf16(std::wstring_view left, std::wstring_view right) noexcept
{
    CUtf16Units a(left);
    CUtf16Units b(right);
    for (;;)
    {
        char16_t x = 0;
        char16_t y = 0;
        const bool hasX = a.Next(x);
        const bool hasY = b.Next(y);
        if (!hasX || !hasY)
            return hasX ? 1 : (hasY ? -1 : 0);
        if (x != y)
            return x < y ? -1 : 1;
    }
}

std::wstring FromUtf16(std::u16string_view text)
{
    return DecodeUtf16Units(text.size(), [text](size_t i) { return static_cast<uint32_t>(text[i]); });
}

void EncodeUtf16LE(std::wstring_view text, uint8_t* out) noexcept
{
    // Text of the basic plane, as nearly all is, narrows character for
    // character; both loops are free of branches and run on vectors.
    bool beyond = false;
    for (wchar_t ch : text)
        beyond |= static_cast<uint32_t>(ch) > 0xFFFF;
    if (!beyond)
    {
        for (size_t i = 0; i < text.size(); ++i)
        {
            const auto unit = static_cast<uint16_t>(text[i]);
            if constexpr (std::endian::native == std::endian::little)
                std::memcpy(out + 2 * i, &unit, sizeof unit);
            else
            {
                out[2 * i] = static_cast<uint8_t>(unit & 0xFF);
                out[2 * i + 1] = static_cast<uint8_t>(unit >> 8);
            }
        }
        return;
    }
    ForEachUtf16Unit(text, [&out](uint32_t unit) {
        *out++ = static_cast<uint8_t>(unit & 0xFF);
        *out++ = static_cast<uint8_t>(unit >> 8);
    });
}

void AppendUtf16LE(std::string& out, std::wstring_view text)
{
    const size_t start = out.size();
    out.resize(start + Utf16ByteSize(text));
    EncodeUtf16LE(text, reinterpret_cast<uint8_t*>(out.data() + start));
}

std::string ToUtf16LE(std::wstring_view text)
{
    std::string out;
    AppendUtf16LE(out, text);
    return out;
}

std::wstring FromUtf16LE(const void* bytes, size_t unitCount)
{
    std::wstring out;
    DecodeUtf16LE(bytes, unitCount, out);
    return out;
}

void DecodeUtf16LE(const void* bytes, size_t unitCount, std::wstring& out)
{
    // Decoded straight from the bytes: no copy of the text is made on the way.
    const auto* p = static_cast<const uint8_t*>(bytes);
    const auto unit = [p](size_t i) {
        uint16_t u;
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(&u, p + 2 * i, sizeof u);
        else
            u = static_cast<uint16_t>(p[2 * i] | (p[2 * i + 1] << 8));
        return static_cast<uint32_t>(u);
    };
    // Text without surrogates, as nearly all is, widens unit for unit; both
    // loops are free of branches, so the compiler runs them on vectors.
    bool surrogates = false;
    for (size_t i = 0; i < unitCount; ++i)
        surrogates |= unit(i) - 0xD800 < 0x800;
    if (surrogates)
    {
        DecodeUtf16Units(unitCount, unit, out);
        return;
    }
    out.resize(unitCount);
    wchar_t* const chars = out.data();
    for (size_t i = 0; i < unitCount; ++i)
        chars[i] = static_cast<wchar_t>(unit(i));
}

bool IsAnsiChar(wchar_t ch) noexcept { return AnsiByte(ch) >= 0; }

bool IsCharAlpha(wchar_t ch) noexcept
{
    // Classified by the C library's Unicode tables, whatever locale the
    // process runs in; plain ASCII when those tables are not installed.
    static const locale_t unicode = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (unicode)
        return ::iswalpha_l(static_cast<wint_t>(ch), unicode) != 0;
    return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z');
}

void EncodeAnsi(std::wstring_view text, uint8_t* out, bool* usedDefault) noexcept
{
    bool defaulted = false;
    for (wchar_t ch : text)
    {
        const int b = AnsiByte(ch);
        if (b < 0)
            defaulted = true;
        *out++ = static_cast<uint8_t>(b < 0 ? kAnsiDefaultChar : b);
    }
    if (usedDefault)
        *usedDefault = defaulted;
}

std::string ToAnsi(std::wstring_view text, bool* usedDefault)
{
    std::string out(text.size(), '\0');
    EncodeAnsi(text, reinterpret_cast<uint8_t*>(out.data()), usedDefault);
    return out;
}

std::wstring FromAnsi(std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    for (char b : bytes)
    {
        const auto u = static_cast<uint8_t>(b);
        out.push_back(u >= 0x80 && u < 0xA0 ? static_cast<wchar_t>(kAnsiHigh[u - 0x80]) : static_cast<wchar_t>(u));
    }
    return out;
}

size_t Utf8Length(std::wstring_view text) noexcept
{
    size_t n = 0;
    for (wchar_t ch : text)
    {
        const auto c = static_cast<uint32_t>(ch);
        if (c < 0x80)
            n += 1;
        else if (c < 0x800)
            n += 2;
        else if (c < 0x10000 || c > 0x10FFFF)
            n += 3; // includes the U+FFFD put for surrogates and out-of-range values
        else
            n += 4;
    }
    return n;
}

void EncodeUtf8(std::wstring_view text, uint8_t* out) noexcept
{
    for (wchar_t ch : text)
    {
        auto c = static_cast<uint32_t>(ch);
        if (IsSurrogate(c) || c > 0x10FFFF)
            c = kReplacementChar;
        if (c < 0x80)
            *out++ = static_cast<uint8_t>(c);
        else if (c < 0x800)
        {
            *out++ = static_cast<uint8_t>(0xC0 | (c >> 6));
            *out++ = static_cast<uint8_t>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            *out++ = static_cast<uint8_t>(0xE0 | (c >> 12));
            *out++ = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<uint8_t>(0x80 | (c & 0x3F));
        }
        else
        {
            *out++ = static_cast<uint8_t>(0xF0 | (c >> 18));
            *out++ = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
            *out++ = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<uint8_t>(0x80 | (c & 0x3F));
        }
    }
}

std::string ToUtf8(std::wstring_view text)
{
    std::string out(Utf8Length(text), '\0');
    EncodeUtf8(text, reinterpret_cast<uint8_t*>(out.data()));
    return out;
}

std::wstring FromUtf8(std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n)
    {
        const uint8_t b = p[i];
        if (b < 0x80)
        {
            out.push_back(b);
            ++i;
            continue;
        }
        size_t need;
        uint32_t c;
        uint8_t lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) { need = 1; c = b & 0x1F; }
        else if (b >= 0xE0 && b <= 0xEF)
        {
            need = 2; c = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F; // no encoded surrogates
        }
        else if (b >= 0xF0 && b <= 0xF4)
        {
            need = 3; c = b & 0x07;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        }
        else
        {
            out.push_back(kReplacementChar);
            ++i;
            continue;
        }
        size_t j = 1;
        for (; j <= need; ++j)
        {
            if (i + j >= n)
                break;
            const uint8_t t = p[i + j];
            const uint8_t tlo = j == 1 ? lo : 0x80, thi = j == 1 ? hi : 0xBF;
            if (t < tlo || t > thi)
                break;
            c = (c << 6) | (t & 0x3F);
        }
        if (j <= need)
        {
            // A maximal subpart of a sequence that broke off: one replacement.
            out.push_back(kReplacementChar);
            i += j;
            continue;
        }
        out.push_back(static_cast<wchar_t>(c));
        i += need + 1;
    }
    return out;
}
}
