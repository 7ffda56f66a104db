#pragma once
// The template of the price-attribute columns ("<Attributes>"): a copy of
// its first "<Field>", from which a column is made for each attribute shown.

#include <cstdint>
#include <memory>
#include <string>

#include "features/wizard/PersistantField.h"
#include "features/wizard/PersistantItem.h"

namespace nsWorkbookWiz
{
class CPersistantAttributeOptions : public CPersistantItem
{
public:
    // Throws XMissingAttribute when the element holds no "<Field>".
    explicit CPersistantAttributeOptions(const CPersistableDetails& details);
    CPersistantAttributeOptions(const CPersistantAttributeOptions&) = delete;
    CPersistantAttributeOptions& operator=(const CPersistantAttributeOptions&) = delete;
    ~CPersistantAttributeOptions() override;

    std::wstring GetPersistName() const override { return L"<Attributes>"; }
    void Load(const CPersistableDetails& details) override;

    // A column for one attribute: the template with its header item's "Text"
    // set to the name and its own item's "Type" set to "BidPrice" (side 0,
    // buyer) or "AskPrice" (side 1, seller) and "Id" to the field number.
    // Throws XMissingAttribute when the template lacks a "<Header>", the
    // header a "<FieldItem>", or the template a "<FieldItem>" of its own.
    std::unique_ptr<CPersistantField> MakeAttributeField(const std::wstring& name, int side,
                                                         int32_t fieldNumber) const;

    const CPersistableDetails& GetTemplate() const noexcept { return *m_template; }

private:
    std::unique_ptr<CPersistableDetails> m_template;
};
}
