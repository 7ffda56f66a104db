#include "features/wizard/PersistantFieldItem.h"

#include "features/wizard/FieldItemKindRegistry.h"
#include "settings/PersistableDetails.h"

namespace nsWorkbookWiz
{
CPersistantFieldItem::CPersistantFieldItem(const CPersistableDetails& details)
{
    LoadFromDetails(details, {{L"<Style>", [this](const CPersistableDetails& d) {
                                   m_style = std::make_unique<CPersistantStyle>(d, false);
                               }}});
}

CPersistantFieldItem::CPersistantFieldItem(const CPersistantFieldItem& other)
    : CPersistantItem(other), m_mergeOption(other.m_mergeOption),
      m_style(other.m_style ? std::make_unique<CPersistantStyle>(*other.m_style) : nullptr),
      m_baseItem(other.m_baseItem ? other.m_baseItem->Clone() : nullptr)
{
}

CPersistantFieldItem::~CPersistantFieldItem() = default;

void CPersistantFieldItem::Load(const CPersistableDetails& details)
{
    std::wstring text;
    if (details.GetString(L"Type", text))
        if (auto item = FieldItemKindRegistry::Instance().Make(text, details))
            m_baseItem = std::move(item);
    if (details.GetString(L"MergeOption", text))
    {
        if (text == L"NoMerge")
            m_mergeOption = kNoMerge;
        else if (text == L"MergeAllRows")
            m_mergeOption = kMergeAllRows;
        else if (text == L"MergeWithLeftCell")
            m_mergeOption = kMergeWithLeftCell;
    }
}
}
