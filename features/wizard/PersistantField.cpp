#include "features/wizard/PersistantField.h"

#include "settings/PersistableDetails.h"

namespace nsWorkbookWiz
{
CPersistantField::CPersistantField(const CPersistableDetails& details)
{
    LoadFromDetails(details,
                    {
                        {L"<Header>",
                         [this](const CPersistableDetails& d) {
                             m_header = std::make_unique<CPersistantFieldHeader>(d);
                         }},
                        {L"<FieldItem>",
                         [this](const CPersistableDetails& d) { m_item = std::make_unique<CPersistantFieldItem>(d); }},
                    });
}

CPersistantField::CPersistantField(const CPersistantField& other)
    : CPersistantItem(other),
      m_header(other.m_header ? std::make_unique<CPersistantFieldHeader>(*other.m_header) : nullptr),
      m_item(other.m_item ? std::make_unique<CPersistantFieldItem>(*other.m_item) : nullptr),
      m_description(other.m_description), m_width(other.m_width)
{
}

CPersistantField& CPersistantField::operator=(const CPersistantField& other)
{
    if (this != &other)
    {
        CPersistantField copy(other);
        m_header = std::move(copy.m_header);
        m_item = std::move(copy.m_item);
        m_description = std::move(copy.m_description);
        m_width = copy.m_width;
    }
    return *this;
}

CPersistantField::~CPersistantField() = default;

void CPersistantField::Load(const CPersistableDetails& details)
{
    GetLayoutInteger(details, L"Width", m_width);
    details.GetString(L"Description", m_description);
}
}
