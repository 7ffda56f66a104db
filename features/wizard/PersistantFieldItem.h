#pragma once
// What one cell, or one run of cells, of a price block shows ("<FieldItem>"):
// its content (a base item of the kind "Type" names, made by the kind
// registry), how its cells merge, and its own cell style. Copies are deep.

#include <cstdint>
#include <memory>
#include <string>

#include "features/wizard/PersistantItem.h"
#include "features/wizard/PersistantStyle.h"
#include "platform/gridmodel/GXRange.h"

class CInstLocator;

namespace gridmodel
{
class CGXGridCore;
class CGXStyle;
}

namespace nsWorkbookWiz
{
class CInterestCollector;
class CSheetSettings;

class CPersistantFieldItem : public CPersistantItem
{
public:
    // The content of a field item, one class per kind of "Type".
    class CPersistantBaseFieldItem
    {
    public:
        virtual ~CPersistantBaseFieldItem() = default;
        virtual std::unique_ptr<CPersistantBaseFieldItem> Clone() const = 0;
        // Writes the content into the cells of the column from the first
        // row, rows tall (at least 1), for the block's instrument.
        virtual void Apply(gridmodel::CGXGridCore& grid, CInterestCollector& collector, const CInstLocator& locator,
                           gridmodel::ROWCOL row, gridmodel::ROWCOL col, gridmodel::ROWCOL rows) const = 0;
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

    // Writes the item into the cells (row, col) to (row + rows - 1, col):
    // the area style (when given) with the item's own style laid over, the
    // content, and with "merge all rows" the cells covered into one.
    void Write(const CSheetSettings* settings, gridmodel::CGXGridCore& grid, CInterestCollector& collector,
               const CInstLocator& locator, gridmodel::ROWCOL row, gridmodel::ROWCOL col, gridmodel::ROWCOL rows,
               const gridmodel::CGXStyle* areaStyle) const;

private:
    int32_t m_mergeOption = kNoMerge;
    std::unique_ptr<CPersistantStyle> m_style;
    std::unique_ptr<CPersistantBaseFieldItem> m_baseItem;
};
}
