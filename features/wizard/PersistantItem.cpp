#include "features/wizard/PersistantItem.h"

#include <map>

#include "platform/text/Text.h"
#include "settings/PersistableDetails.h"

namespace nsWorkbookWiz
{
void CPersistantItem::Save(CPersistableDetails&) {}

void CPersistantItem::LoadFromDetails(const CPersistableDetails& details, const Handlers& handlers)
{
    std::map<std::wstring, const Handler*, platform::Utf16Less> table;
    for (const auto& [name, handler] : handlers)
        table.emplace(name, &handler);
    if (const auto own = table.find(details.GetName()); own != table.end())
        (*own->second)(details);
    for (size_t i = 0; i < details.GetChildCount(); ++i)
    {
        const CPersistableDetails& child = *details.GetChildAt(i);
        if (const auto found = table.find(child.GetName()); found != table.end())
            (*found->second)(child);
    }
    Load(details);
}

CPersistableDetails* FindFirstChild(const CPersistableDetails& details, const std::wstring& name)
{
    for (size_t i = 0; i < details.GetChildCount(); ++i)
        if (details.GetChildAt(i)->GetName() == name)
            return details.GetChildAt(i);
    return nullptr;
}

namespace
{
bool IsLayoutSpace(wchar_t c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

// Sign and magnitude of the leading number, the magnitude stopping at limit.
void ParseLeadingNumber(const std::wstring& text, uint64_t limit, bool& negative, uint64_t& magnitude)
{
    size_t i = 0;
    while (i < text.size() && IsLayoutSpace(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    magnitude = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
    {
        magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - L'0');
        if (magnitude > limit)
            magnitude = limit;
    }
}
}

int32_t ParseLayoutInteger(const std::wstring& text)
{
    bool negative = false;
    uint64_t magnitude = 0;
    ParseLeadingNumber(text, uint64_t{1} << 31, negative, magnitude);
    if (negative)
        return static_cast<int32_t>(-static_cast<int64_t>(magnitude));
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
}

uint32_t ParseLayoutUnsigned(const std::wstring& text)
{
    bool negative = false;
    uint64_t magnitude = 0;
    ParseLeadingNumber(text, uint64_t{1} << 32, negative, magnitude);
    if (magnitude > UINT32_MAX)
        return UINT32_MAX;
    const uint32_t value = static_cast<uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

bool GetLayoutInteger(const CPersistableDetails& details, const std::wstring& name, int32_t& value)
{
    std::wstring text;
    if (!details.GetString(name, text))
        return false;
    value = ParseLayoutInteger(text);
    return true;
}
}
