#include "features/wizard/PersistantFont.h"

#include "settings/PersistableDetails.h"

namespace nsWorkbookWiz
{
CPersistantFont::CPersistantFont(const CPersistableDetails& details)
{
    LoadFromDetails(details, {});
}

void CPersistantFont::Load(const CPersistableDetails& details)
{
    details.GetString(L"Typeface", m_typeface);
    GetLayoutInteger(details, L"Pitch", m_size);
    std::wstring letters;
    details.GetString(L"FontStyle", letters);
    // Capital letters only: "B" bold, "U" underline, "I" italic.
    m_bold = letters.find(L'B') != std::wstring::npos;
    m_underline = letters.find(L'U') != std::wstring::npos;
    m_italic = letters.find(L'I') != std::wstring::npos;
}
}
