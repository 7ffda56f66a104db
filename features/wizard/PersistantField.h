#pragma once
// One column of a price block ("<Field>"): its width, its description (the
// name the field set-up lists show), its header cell and its data item.
// Copies are deep.

#include <cstdint>
#include <memory>
#include <string>

#include "features/wizard/PersistantFieldHeader.h"
#include "features/wizard/PersistantFieldItem.h"
#include "features/wizard/PersistantItem.h"

namespace nsWorkbookWiz
{
class CPersistantField : public CPersistantItem
{
public:
    explicit CPersistantField(const CPersistableDetails& details);
    CPersistantField(const CPersistantField& other);
    CPersistantField& operator=(const CPersistantField& other);
    ~CPersistantField() override;

    std::wstring GetPersistName() const override { return L"<Field>"; }
    void Load(const CPersistableDetails& details) override;

    const CPersistantFieldHeader* GetHeader() const noexcept { return m_header.get(); }
    const CPersistantFieldItem* GetItem() const noexcept { return m_item.get(); }
    const std::wstring& GetDescription() const noexcept { return m_description; }
    int32_t GetWidth() const noexcept { return m_width; }

    // Writes the header at the cell (the grid grows to row + 1 rows when it
    // is shorter); answers the row after it.
    gridmodel::ROWCOL WriteHeader(const CSheetSettings* settings, CZentryDoc* document, gridmodel::CGXGridCore& grid,
                                  int32_t accountId, const CInstLocator& locator, gridmodel::ROWCOL row,
                                  gridmodel::ROWCOL col, const gridmodel::CGXStyle* areaStyle, bool rolling) const;

private:
    std::unique_ptr<CPersistantFieldHeader> m_header;
    std::unique_ptr<CPersistantFieldItem> m_item;
    std::wstring m_description;
    int32_t m_width = 0;
};
}
