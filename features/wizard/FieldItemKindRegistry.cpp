#include "features/wizard/FieldItemKindRegistry.h"

#include "settings/PersistableDetails.h"

namespace nsWorkbookWiz
{
namespace
{
bool HasOptionName(const std::wstring& text, const wchar_t* part)
{
    return text.find(part) != std::wstring::npos;
}
}

CPersistantInterestFieldItem::CPersistantInterestFieldItem(const CPersistableDetails& details)
{
    std::wstring text;
    details.GetString(L"Type", text);
    static const wchar_t* const kinds[] = {L"BidPrice", L"AskPrice", L"InstDetails", L"BidPriceAgg", L"AskPriceAgg"};
    for (int32_t kind = 0; kind < 5; ++kind)
        if (text == kinds[kind])
            m_kind = kind;
    m_hasFieldNumber = GetLayoutInteger(details, L"Id", m_fieldNumber);
    if (details.GetString(L"SequenceItemMask", text))
        m_sequenceItemMask = text == L"First" ? 1 : text == L"Second" ? 2 : 0;
    if ((m_kind == kBidPriceAgg || m_kind == kAskPriceAgg) && details.GetString(L"AggregateInterestOptions", text))
    {
        if (text == L"ExcludeOwnPrices")
            m_excludeOwn = 1;
        else if (text != L"None")
        {
            m_mergeOwnWithTradable = HasOptionName(text, L"MergeOwnPricesWithTradable") ? 1 : 0;
            m_partialOwnColouring = HasOptionName(text, L"PartialOwnPriceColouring") ? 1 : 0;
        }
    }
}

std::unique_ptr<CPersistantFieldItem::CPersistantBaseFieldItem> CPersistantInterestFieldItem::Clone() const
{
    return std::make_unique<CPersistantInterestFieldItem>(*this);
}

CPersistantTextFieldItem::CPersistantTextFieldItem(const CPersistableDetails& details)
{
    details.GetString(L"Text", m_text);
}

std::unique_ptr<CPersistantFieldItem::CPersistantBaseFieldItem> CPersistantTextFieldItem::Clone() const
{
    return std::make_unique<CPersistantTextFieldItem>(*this);
}

CPersistantCollapseFieldItem::CPersistantCollapseFieldItem(const CPersistableDetails& details)
{
    GetLayoutInteger(details, L"IconId", m_pictureId);
    std::wstring text;
    if (details.GetString(L"RowsToCollapse", text))
        m_rowsToCollapse = ParseLayoutUnsigned(text);
}

std::unique_ptr<CPersistantFieldItem::CPersistantBaseFieldItem> CPersistantCollapseFieldItem::Clone() const
{
    return std::make_unique<CPersistantCollapseFieldItem>(*this);
}

uint32_t CPersistantCollapseFieldItem::GetRowsToCollapse(uint32_t rowCount) const noexcept
{
    if (m_rowsToCollapse != kAllRowsBelow)
        return m_rowsToCollapse;
    return rowCount == 0 ? 0 : rowCount - 1;
}

CPersistentCollapseAllFieldItem::CPersistentCollapseAllFieldItem(const CPersistableDetails& details)
{
    GetLayoutInteger(details, L"IconId", m_pictureId);
}

std::unique_ptr<CPersistantFieldItem::CPersistantBaseFieldItem> CPersistentCollapseAllFieldItem::Clone() const
{
    return std::make_unique<CPersistentCollapseAllFieldItem>(*this);
}

FieldItemKindRegistry& FieldItemKindRegistry::Instance()
{
    static FieldItemKindRegistry registry;
    return registry;
}

bool FieldItemKindRegistry::Register(const std::wstring& keyword, Factory factory)
{
    std::lock_guard lock(m_mutex);
    return m_factories.emplace(keyword, std::move(factory)).second;
}

void FieldItemKindRegistry::RegisterWizardKinds()
{
    const auto makeOf = [](auto tag) -> Factory {
        using Kind = typename decltype(tag)::type;
        return [](const CPersistableDetails& details) { return std::make_unique<Kind>(details); };
    };
    for (const wchar_t* keyword : {L"InstDetails", L"BidPrice", L"AskPrice", L"BidPriceAgg", L"AskPriceAgg"})
        Register(keyword, makeOf(std::type_identity<CPersistantInterestFieldItem>{}));
    Register(L"Text", makeOf(std::type_identity<CPersistantTextFieldItem>{}));
    Register(L"Collapse", makeOf(std::type_identity<CPersistantCollapseFieldItem>{}));
    Register(L"CollapseAll", makeOf(std::type_identity<CPersistentCollapseAllFieldItem>{}));
}

std::unique_ptr<CPersistantFieldItem::CPersistantBaseFieldItem> FieldItemKindRegistry::Make(
    const std::wstring& keyword, const CPersistableDetails& details) const
{
    Factory factory;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_factories.find(keyword);
        if (found == m_factories.end())
            return nullptr;
        factory = found->second;
    }
    return factory(details);
}
}
