#pragma once
// The header cell of a layout column ("<Header>"): one field item.

#include <memory>
#include <string>

#include "features/wizard/PersistantFieldItem.h"
#include "features/wizard/PersistantItem.h"

namespace nsWorkbookWiz
{
class CPersistantFieldHeader : public CPersistantItem
{
public:
    explicit CPersistantFieldHeader(const CPersistableDetails& details);
    CPersistantFieldHeader(const CPersistantFieldHeader& other);
    CPersistantFieldHeader& operator=(const CPersistantFieldHeader&) = delete;

    std::wstring GetPersistName() const override { return L"<PersistedField>"; }
    void Load(const CPersistableDetails& details) override;

    const CPersistantFieldItem* GetItem() const noexcept { return m_item.get(); }

private:
    std::unique_ptr<CPersistantFieldItem> m_item;
};
}
