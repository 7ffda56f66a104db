#pragma once
// The fields of one field set ("<BrokerFields>", "<TraderFields>",
// "<OstraTraderFields>"), in column order. A list made from a "<Field>"
// element itself starts with that field.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "features/wizard/PersistantField.h"
#include "features/wizard/PersistantItem.h"

namespace nsWorkbookWiz
{
class CPersistantFieldList : public CPersistantItem
{
public:
    explicit CPersistantFieldList(const CPersistableDetails& details);

    std::wstring GetPersistName() const override { return L"<FieldList>"; }
    void Load(const CPersistableDetails& details) override;

    size_t GetCount() const noexcept { return m_fields.size(); }
    // The field at the position; null past the end.
    const CPersistantField* GetField(size_t index) const noexcept;
    void AddFront(const CPersistantField& field) { m_fields.push_front(field); }
    void AddBack(const CPersistantField& field) { m_fields.push_back(field); }
    void AddFront(const CPersistableDetails& details) { m_fields.emplace_front(details); }
    void AddBack(const CPersistableDetails& details) { m_fields.emplace_back(details); }
    // The descriptions of the fields, in order.
    std::vector<std::wstring> GetDescriptions() const;

private:
    std::deque<CPersistantField> m_fields;
};
}
