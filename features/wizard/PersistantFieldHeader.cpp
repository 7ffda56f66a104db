#include "features/wizard/PersistantFieldHeader.h"

#include "settings/PersistableDetails.h"

namespace nsWorkbookWiz
{
CPersistantFieldHeader::CPersistantFieldHeader(const CPersistableDetails& details)
{
    LoadFromDetails(details, {{L"<FieldItem>", [this](const CPersistableDetails& d) {
                                   m_item = std::make_unique<CPersistantFieldItem>(d);
                               }}});
}

CPersistantFieldHeader::CPersistantFieldHeader(const CPersistantFieldHeader& other)
    : CPersistantItem(other), m_item(other.m_item ? std::make_unique<CPersistantFieldItem>(*other.m_item) : nullptr)
{
}

void CPersistantFieldHeader::Load(const CPersistableDetails&) {}
}
