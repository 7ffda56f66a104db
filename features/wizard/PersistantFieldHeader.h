#pragma once
// The header cell of a layout column ("<Header>"): one field item.

#include <memory>
#include <string>

#include "features/wizard/PersistantFieldItem.h"
#include "features/wizard/PersistantItem.h"
#include "platform/gridmodel/GXRange.h"

class CZentryDoc;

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

    // Writes the item at the cell; price and details items of a header make
    // no grid object (their styles still apply).
    void Write(const CSheetSettings* settings, CZentryDoc* document, gridmodel::CGXGridCore& grid, int32_t accountId,
               const CInstLocator& locator, gridmodel::ROWCOL row, gridmodel::ROWCOL col, gridmodel::ROWCOL rows,
               const gridmodel::CGXStyle* areaStyle, bool rolling) const;

private:
    std::unique_ptr<CPersistantFieldItem> m_item;
};
}
