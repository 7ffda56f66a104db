#include "settings/SettingsValues.h"

#include <charconv>
#include <cmath>

#include "settings/PersistableDetails.h"
#include "settings/PriceColourKey.h"

namespace SettingsValues
{
namespace
{
// The text without surrounding blanks, as narrow characters; false when it
// holds anything beyond ASCII.
bool Narrow(const std::wstring& text, std::string& out)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && (text[first] == L' ' || text[first] == L'\t'))
        ++first;
    while (last > first && (text[last - 1] == L' ' || text[last - 1] == L'\t'))
        --last;
    out.clear();
    for (size_t i = first; i < last; ++i)
    {
        if (text[i] > 0x7F)
            return false;
        out += static_cast<char>(text[i]);
    }
    return !out.empty();
}
}

void WriteBool(CPersistableDetails& details, const std::wstring& key, bool value)
{
    details.SetString(key, value ? L"true" : L"false");
}

bool ReadBool(const CPersistableDetails& details, const std::wstring& key, bool& value)
{
    std::wstring text;
    if (!details.GetString(key, text))
        return false;
    value = text == L"true";
    return true;
}

void WriteInt(CPersistableDetails& details, const std::wstring& key, int64_t value)
{
    details.SetString(key, std::to_wstring(value));
}

bool ParseUnsigned(const std::wstring& text, uint32_t& value, uint32_t max)
{
    std::string narrow;
    if (!Narrow(text, narrow) || narrow[0] < '0' || narrow[0] > '9')
        return false;
    uint64_t parsed = 0;
    const auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), parsed);
    if (result.ec != std::errc() || result.ptr != narrow.data() + narrow.size() || parsed > max)
        return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

bool ReadUnsigned(const CPersistableDetails& details, const std::wstring& key, uint32_t& value, uint32_t max)
{
    std::wstring text;
    return details.GetString(key, text) && ParseUnsigned(text, value, max);
}

std::wstring FormatDouble(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return std::wstring(buffer, result.ptr);
}

bool ParseDouble(const std::wstring& text, double& value)
{
    std::string narrow;
    if (!Narrow(text, narrow))
        return false;
    double parsed = 0;
    const auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), parsed);
    if (result.ec != std::errc() || result.ptr != narrow.data() + narrow.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

void WriteDouble(CPersistableDetails& details, const std::wstring& key, double value)
{
    details.SetString(key, FormatDouble(value));
}

bool ReadDouble(const CPersistableDetails& details, const std::wstring& key, double& value)
{
    std::wstring text;
    return details.GetString(key, text) && ParseDouble(text, value);
}

void WriteColour(CPersistableDetails& details, const std::wstring& key, const std::optional<COLORREF>& colour)
{
    if (colour)
        details.SetString(key, FormatColourText(*colour));
}

bool ReadColour(const CPersistableDetails& details, const std::wstring& key, std::optional<COLORREF>& colour)
{
    std::wstring text;
    if (!details.GetString(key, text))
        return false;
    const COLORREF read = ParseColourText(text);
    if (read == kInvalidColour && text != L"InvalidColour")
        return false;
    colour = read;
    return true;
}
}
