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
#include "platform/gridmodel/GXRange.h"

class CZentryDoc;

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

    // The field items from the cell, one column per field and rows tall,
    // their price and details cells gathered into grid objects placed on
    // the grid's sheet; answers the last column written (col - 1 for an
    // empty list). The grid grows to hold the block.
    gridmodel::ROWCOL WriteItems(const CSheetSettings* settings, CZentryDoc* document, gridmodel::CGXGridCore& grid,
                                 int32_t accountId, const CInstLocator& locator, gridmodel::ROWCOL row,
                                 gridmodel::ROWCOL col, gridmodel::ROWCOL rows, const gridmodel::CGXStyle* areaStyle,
                                 bool rolling) const;
    // The fields' widths on the columns from col.
    void WriteWidths(gridmodel::CGXGridCore& grid, gridmodel::ROWCOL col) const;
    // The block header cell at (row, col), covered across the fields'
    // columns, and each field's header in the row below; answers the last
    // column, nextRow the row after the headers.
    gridmodel::ROWCOL WriteHeaders(const CSheetSettings* settings, CZentryDoc* document, gridmodel::CGXGridCore& grid,
                                   int32_t accountId, const CInstLocator& locator, gridmodel::ROWCOL row,
                                   gridmodel::ROWCOL col, gridmodel::ROWCOL& nextRow,
                                   const gridmodel::CGXStyle* areaStyle, bool rolling) const;

private:
    std::deque<CPersistantField> m_fields;
};
}
