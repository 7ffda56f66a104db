#include "features/wizard/PersistantFieldList.h"

#include "settings/PersistableDetails.h"

namespace nsWorkbookWiz
{
CPersistantFieldList::CPersistantFieldList(const CPersistableDetails& details)
{
    LoadFromDetails(details, {{L"<Field>", [this](const CPersistableDetails& d) { AddBack(d); }}});
}

void CPersistantFieldList::Load(const CPersistableDetails&) {}

const CPersistantField* CPersistantFieldList::GetField(size_t index) const noexcept
{
    return index < m_fields.size() ? &m_fields[index] : nullptr;
}

std::vector<std::wstring> CPersistantFieldList::GetDescriptions() const
{
    std::vector<std::wstring> descriptions;
    for (const CPersistantField& field : m_fields)
        descriptions.push_back(field.GetDescription());
    return descriptions;
}
}
