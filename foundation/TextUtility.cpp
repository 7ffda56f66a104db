#include "foundation/TextUtility.h"

#include "foundation/StringConversions.h"
#include "platform/text/Text.h"

namespace
{
constexpr size_t kWrapWidth = 62;
}

void DecodeTextBytes(const uint8_t* bytes, size_t count, std::wstring& text)
{
    if (!bytes || !count)
    {
        text.clear();
        return;
    }
    if (count > 1 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        text = platform::FromUtf16LE(bytes + 2, (count - 2) / 2);
    else
        text = ToWideString(std::string(reinterpret_cast<const char*>(bytes), count));
}

namespace
{
bool IsBlank(wchar_t c) noexcept
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f';
}
}

std::wstring TrimBlanks(const std::wstring& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::wstring WrapText(const std::wstring& text)
{
    std::wstring out;
    size_t lineLength = 0;
    size_t start = 0;
    while (start < text.size())
    {
        // A piece is a word with the blank that ends it.
        const size_t blank = text.find(L' ', start);
        const size_t end = blank == std::wstring::npos ? text.size() : blank + 1;
        const std::wstring_view piece(text.data() + start, end - start);
        if (lineLength + piece.size() >= kWrapWidth)
        {
            out += L'\n';
            lineLength = piece.size();
        }
        else
        {
            const size_t lastBreak = piece.rfind(L'\n');
            lineLength = lastBreak == std::wstring_view::npos ? lineLength + piece.size() : piece.size() - lastBreak - 1;
        }
        out += piece;
        start = end;
    }
    return out;
}
