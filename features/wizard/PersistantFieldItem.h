#pragma once
// What one cell, or one run of cells, of a price block shows ("<FieldItem>"):
// its content (a base item of the kind "Type" names, made by the kind
// registry), how its cells merge, and its own cell style. Copies are deep.

#include <cstdint>
#include <memory>
#include <string>

#include "features/wizard/PersistantItem.h"
#include "features/wizard/PersistantStyle.h"

namespace nsWorkbookWiz
{
class CPersistantFieldItem : public CPersistantItem
{
public:
    // The content of a field item, one class per kind of "Type".
    class CPersistantBaseFieldItem
    {
    public:
        virtual ~CPersistantBaseFieldItem() = default;
        virtual std::unique_ptr<CPersistantBaseFieldItem> Clone() const = 0;
    };

    enum EMergeOption : int32_t
    {
        kNoMerge = 0,
        kMergeWithLeftCell = 1,
        kMergeAllRows = 2,
    };

    explicit CPersistantFieldItem(const CPersistableDetails& details);
    CPersistantFieldItem(const CPersistantFieldItem& other);
    CPersistantFieldItem& operator=(const CPersistantFieldItem&) = delete;
    ~CPersistantFieldItem() override;

    std::wstring GetPersistName() const override { return L"<PersistantFieldItem>"; }
    void Load(const CPersistableDetails& details) override;

    int32_t GetMergeOption() const noexcept { return m_mergeOption; }
    const CPersistantStyle* GetStyle() const noexcept { return m_style.get(); }
    // The content; null when "Type" named no registered kind.
    const CPersistantBaseFieldItem* GetBaseItem() const noexcept { return m_baseItem.get(); }

private:
    int32_t m_mergeOption = kNoMerge;
    std::unique_ptr<CPersistantStyle> m_style;
    std::unique_ptr<CPersistantBaseFieldItem> m_baseItem;
};
}
