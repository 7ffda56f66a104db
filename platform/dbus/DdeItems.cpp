#include "platform/dbus/DdeItems.h"

#include <cwctype>

#include "platform/text/Text.h"

namespace
{
bool IsDdeDigit(wchar_t ch) { return ch >= L'0' && ch <= L'9'; }
bool IsDdeLetter(wchar_t ch) { return ch < 0x10000 && std::iswalpha(static_cast<wint_t>(ch)); }

// Reads the decimal digits in [first, last); false for none or a value that
// does not fit 32 bits.
bool ReadDdeDigits(const std::wstring& text, size_t first, size_t last, uint32_t& value)
{
    if (first >= last)
        return false;
    uint64_t number = 0;
    for (size_t i = first; i < last; ++i)
    {
        number = number * 10 + static_cast<uint64_t>(text[i] - L'0');
        if (number > UINT32_MAX)
            return false;
    }
    value = static_cast<uint32_t>(number);
    return true;
}

// Scans back from end over digits; answers where they start.
size_t StartOfDigits(const std::wstring& text, size_t end)
{
    size_t i = end;
    while (i > 0 && IsDdeDigit(text[i - 1]))
        --i;
    return i;
}

// One corner of an item in the form letter digits letter digits starting at
// pos; answers the position after it, npos when the shape does not hold.
size_t ReadDdeCorner(const std::wstring& item, size_t pos, wchar_t& rowLetter, wchar_t& colLetter)
{
    if (pos >= item.size() || !IsDdeLetter(item[pos]))
        return std::wstring::npos;
    rowLetter = item[pos++];
    const size_t rowDigits = pos;
    while (pos < item.size() && IsDdeDigit(item[pos]))
        ++pos;
    if (pos == rowDigits || pos >= item.size() || !IsDdeLetter(item[pos]))
        return std::wstring::npos;
    colLetter = item[pos++];
    const size_t colDigits = pos;
    while (pos < item.size() && IsDdeDigit(item[pos]))
        ++pos;
    return pos == colDigits ? std::wstring::npos : pos;
}
}

bool FormatDdeNumber(uint32_t number, std::wstring& text)
{
    text += std::to_wstring(number);
    return true;
}

bool FormatDdeRangeItem(wchar_t rowLetter, wchar_t colLetter, uint32_t top, uint32_t left, uint32_t bottom,
                        uint32_t right, std::wstring& text)
{
    if (bottom < top || right < left)
        return false;
    text += rowLetter;
    FormatDdeNumber(top, text);
    text += colLetter;
    FormatDdeNumber(left, text);
    if (top < bottom || left < right)
    {
        text += L':';
        text += rowLetter;
        FormatDdeNumber(bottom, text);
        text += colLetter;
        FormatDdeNumber(right, text);
    }
    return !text.empty();
}

bool FormatDdeCellItem(wchar_t rowLetter, uint32_t row, wchar_t colLetter, uint32_t col, std::wstring& text)
{
    return FormatDdeRangeItem(rowLetter, colLetter, row, col, row, col, text);
}

bool ParseDdeCellRef(const std::wstring& text, uint32_t& row, uint32_t& col)
{
    const size_t colDigits = StartOfDigits(text, text.size());
    if (colDigits == text.size() || colDigits == 0 || !IsDdeLetter(text[colDigits - 1]))
        return false;
    const size_t rowEnd = colDigits - 1;
    const size_t rowDigits = StartOfDigits(text, rowEnd);
    if (rowDigits == rowEnd || rowDigits != 1 || !IsDdeLetter(text[0]))
        return false;
    uint32_t r = 0;
    uint32_t c = 0;
    if (!ReadDdeDigits(text, rowDigits, rowEnd, r) || !ReadDdeDigits(text, colDigits, text.size(), c))
        return false;
    row = r;
    col = c;
    return r >= 1 && c >= 1;
}

bool ParseDdeRangeItem(const std::wstring& item, uint32_t& top, uint32_t& left, uint32_t& bottom, uint32_t& right)
{
    const size_t colon = item.find(L':');
    const std::wstring first = colon == std::wstring::npos ? item : item.substr(0, colon);
    const std::wstring second = colon == std::wstring::npos ? item : item.substr(colon + 1);
    uint32_t t = 0, l = 0, b = 0, r = 0;
    if (!ParseDdeCellRef(first, t, l) || !ParseDdeCellRef(second, b, r) || b < t || r < l)
        return false;
    top = t;
    left = l;
    bottom = b;
    right = r;
    return true;
}

bool GetDdeItemLetters(const std::wstring& item, wchar_t& rowLetter, wchar_t& colLetter)
{
    wchar_t row = 0, col = 0;
    size_t pos = ReadDdeCorner(item, 0, row, col);
    if (pos == std::wstring::npos)
        return false;
    if (pos < item.size())
    {
        wchar_t row2 = 0, col2 = 0;
        if (item[pos] != L':')
            return false;
        pos = ReadDdeCorner(item, pos + 1, row2, col2);
        if (pos != item.size() || row2 != row || col2 != col)
            return false;
    }
    rowLetter = row;
    colLetter = col;
    return true;
}

bool RenderDdeRangeText(const std::vector<std::wstring>& cells, uint32_t rows, uint32_t cols, std::wstring& text)
{
    if (rows == 0 || cols == 0 || cells.size() != uint64_t{rows} * cols)
        return false;
    size_t index = 0;
    for (uint32_t row = 0; row < rows; ++row)
        for (uint32_t col = 0; col < cols; ++col)
        {
            const std::wstring& cell = cells[index++];
            text += cell.empty() ? L"#N/A" : cell;
            text += col + 1 < cols ? L"\t" : L"\r\n";
        }
    return !text.empty();
}

bool ParseDdeRangeText(const std::wstring& text, uint32_t rows, uint32_t cols, std::vector<std::wstring>& cells)
{
    const uint64_t count = uint64_t{rows} * cols;
    // Every cell but an empty one takes at least one character and its
    // separator: more cells than that cannot be filled from this text.
    if (count > text.size() + 1 && count > 1024)
        return false;
    const size_t first = cells.size();
    cells.resize(first + count, L"#N/A");
    size_t pos = 0;
    size_t index = first;
    for (uint32_t row = 0; row < rows; ++row)
        for (uint32_t col = 0; col < cols; ++col, ++index)
        {
            if (col == 0 && pos < text.size() && text[pos] == L'\n')
                ++pos;
            if (pos < text.size() && text[pos] == L'\n')
                continue;
            const size_t end = text.find_first_of(L"\t\r", pos);
            // No separator follows: this cell and every later one stay
            // "#N/A", and the position (not at a line feed) stays too.
            if (end == std::wstring::npos)
                return pos == text.size();
            if (end > pos)
                cells[index] = text.substr(pos, end - pos);
            pos = end + 1;
        }
    return pos == text.size() || (pos + 1 == text.size() && text[pos] == L'\n');
}

bool MakeLinkFormula(const std::wstring& application, const std::wstring& topic, const std::wstring& item,
                     std::wstring& formula)
{
    if (application.empty() || topic.empty() || item.empty())
        return false;
    formula = L"={" + application + L"|" + topic + L"!" + item + L"}";
    return true;
}

bool ParseLinkFormula(const std::wstring& formula, std::wstring& application, std::wstring& topic,
                      std::wstring& item)
{
    const size_t open = formula.find(L'{');
    const size_t bar = open == std::wstring::npos ? open : formula.find(L'|', open + 1);
    const size_t bang = bar == std::wstring::npos ? bar : formula.find(L'!', bar + 1);
    const size_t close = bang == std::wstring::npos ? bang : formula.find(L'}', bang + 1);
    if (bar != std::wstring::npos)
        application = formula.substr(open + 1, bar - open - 1);
    if (bang != std::wstring::npos)
        topic = formula.substr(bar + 1, bang - bar - 1);
    if (close != std::wstring::npos)
        item = formula.substr(bang + 1, close - bang - 1);
    return bar != std::wstring::npos && bang != std::wstring::npos && close != std::wstring::npos &&
           !application.empty() && !topic.empty() && !item.empty();
}

bool GetLinkFormulaItem(const std::wstring& formula, std::wstring& item)
{
    const size_t bang = formula.find(L'!');
    const size_t close = bang == std::wstring::npos ? bang : formula.find(L'}', bang + 1);
    if (close == std::wstring::npos)
        return false;
    item = formula.substr(bang + 1, close - bang - 1);
    return !item.empty();
}

std::string WriteLinkBytes(const std::wstring& application, const std::wstring& topic, const std::wstring& item)
{
    std::string bytes;
    for (const std::wstring* part : {&application, &topic, &item})
    {
        bytes += platform::ToAnsi(*part);
        bytes += '\0';
    }
    bytes += '\0';
    return bytes;
}

bool ReadLinkBytes(const std::string& bytes, std::wstring& application, std::wstring& topic, std::wstring& item)
{
    std::wstring* parts[] = {&application, &topic, &item};
    size_t pos = 0;
    for (std::wstring* part : parts)
    {
        const size_t end = bytes.find('\0', pos);
        if (end == std::string::npos)
            return false;
        *part = platform::FromAnsi(std::string_view(bytes).substr(pos, end - pos));
        pos = end + 1;
    }
    return !application.empty() && !topic.empty() && !item.empty();
}

bool WorkbookFileFromTopic(const std::wstring& topic, std::wstring& file)
{
    const size_t open = topic.find(L'[');
    const size_t i = open == std::wstring::npos ? topic.size() : open;
    const size_t j = topic.find(L']', i);
    if (j != std::wstring::npos && j >= 4 && topic.compare(j - 4, 4, L".xls") == 0)
        file = topic.substr(0, i) + topic.substr(i + 1, j - i - 1);
    else
        file = topic.substr(0, i);
    return !file.empty();
}
