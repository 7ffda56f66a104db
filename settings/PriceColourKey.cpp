#include "settings/PriceColourKey.h"

#include <map>
#include <utility>

namespace
{
constexpr const wchar_t* kStatusNames[] = {L"Firm",       L"Withheld",    L"Indicative", L"Calculated",
                                           L"Calculated Indicative",      L"Reference",  L"Summary",
                                           L"Deal Ticker", L"Own Activity", L"Countdown", L"Stop Order",
                                           L"Take Profit"};
constexpr const wchar_t* kStateNames[] = {L"Tradable", L"NonTradable",    L"Unknown Tradability", L"Delete",
                                          L"Order Dealt", L"Not Yet Tradable", L"Order Cancelled"};
constexpr uint32_t kStatusCount = sizeof kStatusNames / sizeof kStatusNames[0];
constexpr uint32_t kStateCount = sizeof kStateNames / sizeof kStateNames[0];

using K = PriceColourKey;
struct Label
{
    const wchar_t* text;
    PriceColourKey key;
};
// In the order the price colour page lists them.
const Label kLabels[] = {
    {L"Firm - Tradable", {K::Firm, K::Tradable, 0, 2}},
    {L"Firm - Non Tradable", {K::Firm, K::NonTradable, 0, 2}},
    {L"Implied - Tradable", {K::Calculated, K::Tradable, 0, 2}},
    {L"Implied - Unknown Tradability", {K::Calculated, K::UnknownTradability, 0, 2}},
    {L"Implied - Non Tradable", {K::Calculated, K::NonTradable, 0, 2}},
    {L"Implied - Indicative", {K::CalculatedIndicative, K::NonTradable, 0, 2}},
    {L"Withheld", {K::Withheld, K::NonTradable, 0, 2}},
    {L"Indicative", {K::Indicative, K::NonTradable, 0, 2}},
    {L"Reference", {K::Reference, K::NonTradable, 0, 2}},
    {L"Delete Pending", {K::Firm, K::Delete, 0, 2}},
    {L"Order Dealt", {K::Firm, K::OrderDealt, 0, 2}},
    {L"Summary", {K::Summary, K::NonTradable, 3, 2}},
    {L"Ticker", {K::DealTicker, K::NonTradable, 3, 2}},
    {L"Own Activity", {K::OwnActivity, K::NonTradable, 2, 2}},
    {L"Countdown", {K::Countdown, K::NonTradable, 3, 2}},
    {L"Stop Order", {K::StopOrder, K::NonTradable, 0, 2}},
    {L"Take Profit", {K::TakeProfit, K::NonTradable, 0, 2}},
    {L"Order Cancelled", {K::Firm, K::OrderCancelled, 0, 2}},
};

// Reads one decimal part of a colour text, keeping its low eight bits.
bool ReadColourPart(const std::wstring& part, uint8_t& value)
{
    size_t at = 0;
    while (at < part.size() && part[at] == L' ')
        ++at;
    bool negative = false;
    if (at < part.size() && (part[at] == L'-' || part[at] == L'+'))
        negative = part[at++] == L'-';
    const size_t first = at;
    uint64_t number = 0; // wraps: only the low eight bits are kept
    while (at < part.size() && part[at] >= L'0' && part[at] <= L'9')
        number = number * 10 + static_cast<uint64_t>(part[at++] - L'0');
    if (at == first)
        return false;
    while (at < part.size() && part[at] == L' ')
        ++at;
    if (at != part.size())
        return false;
    value = static_cast<uint8_t>(negative ? 0 - number : number);
    return true;
}
}

std::wstring FormatPriceColourKeyText(const PriceColourKey& key, const std::wstring& separator)
{
    std::wstring text = key.status < kStatusCount ? kStatusNames[key.status] : L"";
    text += separator;
    if (key.state < kStateCount)
        text += kStateNames[key.state];
    return text;
}

PriceColourKey ParsePriceColourKeyText(const std::wstring& text, const std::wstring& separator)
{
    std::wstring statusPart = text;
    std::wstring statePart = text;
    const size_t at = separator.empty() ? std::wstring::npos : text.find(separator);
    if (at != std::wstring::npos)
    {
        statusPart = text.substr(0, at);
        statePart = text.substr(at + separator.size());
    }
    PriceColourKey key;
    for (uint32_t i = 0; i < kStatusCount; ++i)
        if (statusPart == kStatusNames[i])
            key.status = i;
    for (uint32_t i = 0; i < kStateCount; ++i)
        if (statePart == kStateNames[i])
            key.state = i;
    return PriceColourKey(key.status, key.state, key.status == K::OwnActivity ? 2 : 0, 2);
}

const std::vector<PriceColourKey>& GetPriceColourPageKeys()
{
    static const std::vector<PriceColourKey> keys = [] {
        std::vector<PriceColourKey> list;
        for (const Label& label : kLabels)
            list.push_back(label.key);
        return list;
    }();
    return keys;
}

std::wstring GetPriceColourKeyLabel(const PriceColourKey& key)
{
    // Built on first use; labels of other keys join it as they are asked for.
    static std::map<PriceColourKey, std::wstring> labels = [] {
        std::map<PriceColourKey, std::wstring> table;
        for (const Label& label : kLabels)
            table.emplace(label.key, label.text);
        return table;
    }();
    const auto found = labels.find(key);
    if (found != labels.end())
        return found->second;
    return labels.emplace(key, FormatPriceColourKeyText(key, L" - ")).first->second;
}

std::wstring FormatColourText(COLORREF colour)
{
    if (colour == kInvalidColour)
        return L"InvalidColour";
    return std::to_wstring(GetRValue(colour)) + L";" + std::to_wstring(GetGValue(colour)) + L";" +
           std::to_wstring(GetBValue(colour));
}

COLORREF ParseColourText(const std::wstring& text)
{
    if (text == L"InvalidColour")
        return kInvalidColour;
    const size_t first = text.find_first_of(L";:");
    if (first == std::wstring::npos)
        return kInvalidColour;
    const size_t second = text.find_first_of(L";:", first + 1);
    if (second == std::wstring::npos)
        return kInvalidColour;
    uint8_t red = 0, green = 0, blue = 0;
    if (!ReadColourPart(text.substr(0, first), red) ||
        !ReadColourPart(text.substr(first + 1, second - first - 1), green) ||
        !ReadColourPart(text.substr(second + 1), blue))
        return kInvalidColour;
    return RGB(red, green, blue);
}
