#pragma once
// The sheet settings of the wizard layout, read from its top element: the
// named cell styles and border styles that other styles refer to by Id, the
// period header fields, and the style of cells whose instrument and period
// do not combine.

#include <map>
#include <memory>
#include <string>

#include "features/wizard/PersistantBorder.h"
#include "features/wizard/PersistantFieldList.h"
#include "features/wizard/PersistantHeaders.h"
#include "features/wizard/PersistantItem.h"
#include "features/wizard/PersistantStyle.h"
#include "platform/text/Text.h"

namespace gridmodel
{
class CGXStyle;
}

namespace nsWorkbookWiz
{
class CPriceSheetWizard;

class CSheetSettings : public CPersistantItem
{
public:
    CSheetSettings(const CPersistableDetails& details, CPriceSheetWizard* wizard);
    CSheetSettings(const CSheetSettings&) = delete;
    CSheetSettings& operator=(const CSheetSettings&) = delete;
    ~CSheetSettings() override;

    std::wstring GetPersistName() const override { return L"<SheetSettings>"; }
    void Load(const CPersistableDetails& details) override;

    // The named entries of that Id, or null.
    const CPersistantBorder* FindBorderStyle(const std::wstring& id) const;
    const CPersistantStyle* FindStyle(const std::wstring& id) const;
    // Lays the invalid-combination style over the cell style, when there is
    // one.
    void ApplyInvalidCombinationStyle(gridmodel::CGXStyle& style) const;
    const CPersistantHeaders* GetRowHeaders() const noexcept { return m_rowHeaders.get(); }
    const CPersistantStyle* GetInvalidCombinationStyle() const noexcept { return m_invalidCombination.get(); }
    CPriceSheetWizard* GetWizard() const noexcept { return m_wizard; }

    // The field list of the block header cell: the row headers' across
    // field in orientation 1, else the down field (none when the layout
    // lacks it).
    std::unique_ptr<CPersistantFieldList> MakeBlockHeaderList() const;
    // The row-header column's fields: the collapse column (when a collapse
    // picture is chosen) for groups of that size, then the down field in
    // orientation 1, else the across field.
    std::unique_ptr<CPersistantFieldList> MakeRowHeaderColumnList(uint32_t groupSize) const;
    // The collapse column for the rows, read from a generated "<Field>"
    // record as a column of the layout file would be.
    std::unique_ptr<CPersistantField> MakeCollapseField(uint32_t rows) const;
    // The orientation and collapse picture of the wizard's options (the
    // defaults without a wizard).
    int32_t GetOrientation() const;
    int32_t GetCollapsePictureId() const;

private:
    CPriceSheetWizard* m_wizard;
    std::map<std::wstring, CPersistantBorder, platform::Utf16Less> m_borderStyles;
    std::map<std::wstring, CPersistantStyle, platform::Utf16Less> m_styles;
    std::unique_ptr<CPersistantHeaders> m_rowHeaders;
    std::unique_ptr<CPersistantStyle> m_invalidCombination;
};
}
