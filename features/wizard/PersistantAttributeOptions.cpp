#include "features/wizard/PersistantAttributeOptions.h"

#include "features/wizard/InvalidXMLFormat.h"
#include "settings/PersistableDetails.h"

namespace nsWorkbookWiz
{
CPersistantAttributeOptions::CPersistantAttributeOptions(const CPersistableDetails& details)
{
    const CPersistableDetails* field = FindFirstChild(details, L"<Field>");
    if (!field)
        throw XMissingAttribute(L"<Attribute>", L"<Field>");
    m_template = std::make_unique<CPersistableDetails>(*field);
    LoadFromDetails(details, {});
}

CPersistantAttributeOptions::~CPersistantAttributeOptions() = default;

void CPersistantAttributeOptions::Load(const CPersistableDetails&) {}

std::unique_ptr<CPersistantField> CPersistantAttributeOptions::MakeAttributeField(const std::wstring& name, int side,
                                                                                  int32_t fieldNumber) const
{
    CPersistableDetails copy(*m_template);
    CPersistableDetails* header = FindFirstChild(copy, L"<Header>");
    if (!header)
        throw XMissingAttribute(L"<Field>", L"<Header>");
    CPersistableDetails* headerItem = FindFirstChild(*header, L"<FieldItem>");
    if (!headerItem)
        throw XMissingAttribute(L"<Header>", L"<FieldItem>");
    CPersistableDetails* item = FindFirstChild(copy, L"<FieldItem>");
    if (!item)
        throw XMissingAttribute(L"<Field>", L"<FieldItem>");
    headerItem->SetString(L"Text", name);
    item->SetString(L"Type", side == 0 ? L"BidPrice" : L"AskPrice");
    item->SetString(L"Id", std::to_wstring(fieldNumber));
    return std::make_unique<CPersistantField>(copy);
}
}
