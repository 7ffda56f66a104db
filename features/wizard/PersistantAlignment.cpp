#include "features/wizard/PersistantAlignment.h"

#include "settings/PersistableDetails.h"

namespace nsWorkbookWiz
{
namespace
{
// The index of the keyword among the three, or unset.
int32_t AlignmentIndex(const CPersistableDetails& details, const wchar_t* name, const wchar_t* const (&words)[3])
{
    std::wstring text;
    if (details.GetString(name, text))
        for (int32_t index = 0; index < 3; ++index)
            if (text == words[index])
                return index;
    return CPersistantAlignment::kUnset;
}
}

CPersistantAlignment::CPersistantAlignment(const CPersistableDetails& details)
{
    LoadFromDetails(details, {});
}

void CPersistantAlignment::Load(const CPersistableDetails& details)
{
    static const wchar_t* const horizontal[3] = {L"Left", L"Centre", L"Right"};
    static const wchar_t* const vertical[3] = {L"Top", L"Centre", L"Bottom"};
    m_horizontal = AlignmentIndex(details, L"HorzAlign", horizontal);
    m_vertical = AlignmentIndex(details, L"VertAlign", vertical);
}
}
