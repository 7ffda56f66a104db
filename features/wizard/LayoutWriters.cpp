// Writing a block of a price sheet from the wizard layout: field items,
// widths and headers of the field lists, the block header cell, the
// row-header column with its collapse column, the price-attribute columns,
// block edges and the marking of invalid instrument combinations.

#include <algorithm>

#include "features/wizard/FieldItemKindRegistry.h"
#include "features/wizard/InterestCollector.h"
#include "features/wizard/PersistantAttributeOptions.h"
#include "features/wizard/PersistantField.h"
#include "features/wizard/PersistantFieldHeader.h"
#include "features/wizard/PersistantFieldItem.h"
#include "features/wizard/PersistantFieldList.h"
#include "features/wizard/PriceSheetWizard.h"
#include "features/wizard/SheetSettings.h"
#include "features/wizard/WizardLayout.h"
#include "grid/interests/InterestContext.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "records/InstLocator.h"
#include "session/OrdoSession.h"
#include "settings/PersistableDetails.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "platform/gridmodel/GXGridCore.h"

namespace nsWorkbookWiz
{
namespace
{
using gridmodel::ROWCOL;

constexpr int32_t kAttributeFieldBase = 1000;
constexpr int32_t kAllAttributesField = 40;
constexpr const wchar_t* kAllAttributesName = L"All Attributes";
constexpr int kBuyerSide = 0;
constexpr int kSellerSide = 1;
constexpr int32_t kBlockEdgeWidth = 1;
constexpr uint32_t kEdgeColour = 0;

// Grows the grid to hold columns (rows) up to n: a grid with fewer gets
// n + 1.
void EnsureCols(gridmodel::CGXGridCore& grid, ROWCOL n)
{
    if (grid.GetColCount() < n)
        grid.SetColCount(n + 1);
}

void EnsureRows(gridmodel::CGXGridCore& grid, ROWCOL n)
{
    if (grid.GetRowCount() < n)
        grid.SetRowCount(n + 1);
}

std::unique_ptr<CPersistableDetails> ValueRecord(const std::wstring& name,
                                                 std::initializer_list<std::pair<const wchar_t*, std::wstring>> values)
{
    auto record = std::make_unique<CPersistableDetails>(name);
    for (const auto& [key, text] : values)
        record->SetString(key, text);
    return record;
}
}

// ---- Field items, headers and lists.

void CPersistantFieldItem::Write(const CSheetSettings* settings, gridmodel::CGXGridCore& grid,
                                 CInterestCollector& collector, const CInstLocator& locator, ROWCOL row, ROWCOL col,
                                 ROWCOL rows, const gridmodel::CGXStyle* areaStyle) const
{
    rows = std::max<ROWCOL>(rows, 1);
    gridmodel::CGXStyle style;
    if (areaStyle)
        style = *areaStyle;
    if (m_style)
        m_style->Apply(style, settings);
    const gridmodel::CGXRange cells(row, col, row + rows - 1, col);
    grid.SetStyleRange(cells, &style, gridmodel::modifyOverride);
    if (m_baseItem)
        m_baseItem->Apply(grid, collector, locator, row, col, rows);
    if (m_mergeOption == kMergeAllRows)
        grid.SetCoveredCellsRowCol(cells.top, cells.left, cells.bottom, cells.right);
}

void CPersistantFieldHeader::Write(const CSheetSettings* settings, CZentryDoc* document,
                                   gridmodel::CGXGridCore& grid, int32_t accountId, const CInstLocator& locator,
                                   ROWCOL row, ROWCOL col, ROWCOL rows, const gridmodel::CGXStyle* areaStyle,
                                   bool rolling) const
{
    // The collector is never finished: a header holds no live object.
    CInterestCollector collector(document, accountId, rolling);
    if (m_item)
        m_item->Write(settings, grid, collector, locator, row, col, rows, areaStyle);
}

ROWCOL CPersistantField::WriteHeader(const CSheetSettings* settings, CZentryDoc* document,
                                     gridmodel::CGXGridCore& grid, int32_t accountId, const CInstLocator& locator,
                                     ROWCOL row, ROWCOL col, const gridmodel::CGXStyle* areaStyle, bool rolling) const
{
    if (grid.GetRowCount() < row + 1)
        grid.SetRowCount(row + 1);
    if (m_header)
        m_header->Write(settings, document, grid, accountId, locator, row, col, 1, areaStyle, rolling);
    return row + 1;
}

ROWCOL CPersistantFieldList::WriteItems(const CSheetSettings* settings, CZentryDoc* document,
                                        gridmodel::CGXGridCore& grid, int32_t accountId, const CInstLocator& locator,
                                        ROWCOL row, ROWCOL col, ROWCOL rows, const gridmodel::CGXStyle* areaStyle,
                                        bool rolling) const
{
    EnsureCols(grid, col + static_cast<ROWCOL>(m_fields.size()));
    ROWCOL column = col;
    CInterestCollector collector(document, accountId, rolling);
    for (const CPersistantField& field : m_fields)
    {
        const ROWCOL at = column++;
        EnsureRows(grid, row + rows);
        if (const CPersistantFieldItem* item = field.GetItem())
            item->Write(settings, grid, collector, locator, row, at, rows, areaStyle);
    }
    collector.Finish(document, grid);
    return column - 1;
}

void CPersistantFieldList::WriteWidths(gridmodel::CGXGridCore& grid, ROWCOL col) const
{
    EnsureCols(grid, col + static_cast<ROWCOL>(m_fields.size()));
    ROWCOL column = col;
    for (const CPersistantField& field : m_fields)
    {
        grid.SetColWidth(column, column, field.GetWidth());
        ++column;
    }
}

ROWCOL CPersistantFieldList::WriteHeaders(const CSheetSettings* settings, CZentryDoc* document,
                                          gridmodel::CGXGridCore& grid, int32_t accountId,
                                          const CInstLocator& locator, ROWCOL row, ROWCOL col, ROWCOL& nextRow,
                                          const gridmodel::CGXStyle* areaStyle, bool rolling) const
{
    EnsureCols(grid, col + static_cast<ROWCOL>(m_fields.size()));
    nextRow = row;
    ROWCOL last = col;
    CInterestCollector collector(document, accountId, rolling);
    for (const CPersistantField& field : m_fields)
    {
        const ROWCOL at = last++;
        nextRow = std::max(nextRow, field.WriteHeader(settings, document, grid, accountId, locator, row + 1, at,
                                                      areaStyle, rolling));
    }
    --last;
    if (settings)
        settings->MakeBlockHeaderList()->WriteItems(settings, document, grid, accountId, locator, row, col, 1,
                                                    areaStyle, rolling);
    if (last > col)
        grid.SetCoveredCellsRowCol(row, col, row, last);
    collector.Finish(document, grid);
    return last;
}

// ---- Sheet settings.

int32_t CSheetSettings::GetOrientation() const
{
    return m_wizard ? m_wizard->GetLayoutOption().GetOrientation() : nsDisplayOptions::CPriceSheetLayout().GetOrientation();
}

int32_t CSheetSettings::GetCollapsePictureId() const
{
    return m_wizard ? m_wizard->GetCollapseMacros().GetPictureId() : nsDisplayOptions::CCollapseMacros::kNoPicture;
}

std::unique_ptr<CPersistantFieldList> CSheetSettings::MakeBlockHeaderList() const
{
    auto list = std::make_unique<CPersistantFieldList>(CPersistableDetails(L"<FieldList>"));
    if (m_rowHeaders)
    {
        const CPersistantField* field =
            GetOrientation() == 1 ? m_rowHeaders->GetAcrossField() : m_rowHeaders->GetDownField();
        if (field)
            list->AddBack(*field);
    }
    return list;
}

std::unique_ptr<CPersistantFieldList> CSheetSettings::MakeRowHeaderColumnList(uint32_t groupSize) const
{
    auto list = std::make_unique<CPersistantFieldList>(CPersistableDetails(L"<FieldList>"));
    if (GetCollapsePictureId() != nsDisplayOptions::CCollapseMacros::kNoPicture)
        list->AddFront(*MakeCollapseField(groupSize == 0 ? 0 : groupSize - 1));
    if (m_rowHeaders)
    {
        const CPersistantField* field =
            GetOrientation() == 1 ? m_rowHeaders->GetDownField() : m_rowHeaders->GetAcrossField();
        if (field)
            list->AddBack(*field);
    }
    return list;
}

std::unique_ptr<CPersistantField> CSheetSettings::MakeCollapseField(uint32_t rows) const
{
    CPersistableDetails field(L"<Field>");
    CPersistableDetails* item = field.AddChild(ValueRecord(
        L"<FieldItem>", {{L"Type", L"Collapse"},
                         {L"RowsToCollapse", GetOrientation() == 1 ? std::wstring(L"-1") : std::to_wstring(rows)},
                         {L"IconId", std::to_wstring(GetCollapsePictureId())},
                         {L"MergeOption", L"NoMerge"}}));
    CPersistableDetails* style = item->AddChild(ValueRecord(L"<Style>", {{L"BackColour", L"Transparent"}}));
    style->AddChild(ValueRecord(L"<Border>", {{L"Style", L"PS_NONE"}, {L"Position", L"gxBorderTop"}}));
    style->AddChild(ValueRecord(L"<Border>", {{L"Style", L"PS_NULL"}, {L"Position", L"gxBorderLeft"}}));
    style->AddChild(ValueRecord(L"<Alignment>", {{L"HorzAlign", L"Centre"}, {L"VertAlign", L"Top"}}));
    std::wstring width;
    if (!field.GetString(L"Width", width))
        field.SetString(L"Width", L"15");
    return std::make_unique<CPersistantField>(field);
}

// ---- The wizard layout's writers.

const gridmodel::CGXStyle* CWizardLayout::AreaStyle(size_t index) const
{
    // Stored settings may hold fewer presets than the five.
    if (!m_wizard || index >= m_wizard->GetGridStyle().GetPresetCount())
        return nullptr;
    return &m_wizard->GetGridStyle().GetPreset(index);
}

std::unique_ptr<CPersistantFieldList> CWizardLayout::MakeFieldList(int fieldSet, CZentryDoc* document,
                                                                   int32_t accountId,
                                                                   const CInstLocator& locator) const
{
    const CPersistantFieldList* list = GetFieldList(fieldSet);
    if (!list)
        return nullptr;
    auto copy = std::make_unique<CPersistantFieldList>(*list);
    AddAttributeColumns(document, accountId, locator, *copy);
    return copy;
}

CWizardLayout::ROWCOL CWizardLayout::WriteFieldItems(int fieldSet, CZentryDoc* document,
                                                     gridmodel::CGXGridCore& grid, int32_t accountId,
                                                     const CInstLocator& locator, ROWCOL row, ROWCOL col, ROWCOL rows,
                                                     bool rolling) const
{
    const std::unique_ptr<CPersistantFieldList> list = MakeFieldList(fieldSet, document, accountId, locator);
    if (!list)
        return col - 1;
    return list->WriteItems(m_sheetSettings.get(), document, grid, accountId, locator, row, col, rows,
                            AreaStyle(nsDisplayOptions::CGridStyle::kDetailArea), rolling);
}

void CWizardLayout::WriteFieldWidths(int fieldSet, gridmodel::CGXGridCore& grid, ROWCOL col, CZentryDoc* document,
                                     int32_t accountId, const CInstLocator& locator) const
{
    if (const std::unique_ptr<CPersistantFieldList> list = MakeFieldList(fieldSet, document, accountId, locator))
        list->WriteWidths(grid, col);
}

CWizardLayout::ROWCOL CWizardLayout::WriteFieldHeaders(int fieldSet, CZentryDoc* document,
                                                       gridmodel::CGXGridCore& grid, int32_t accountId,
                                                       const CInstLocator& locator, ROWCOL row, ROWCOL col,
                                                       ROWCOL& nextRow, bool rolling) const
{
    nextRow = row;
    const std::unique_ptr<CPersistantFieldList> list = MakeFieldList(fieldSet, document, accountId, locator);
    if (!list)
        return col - 1;
    return list->WriteHeaders(m_sheetSettings.get(), document, grid, accountId, locator, row, col, nextRow,
                              AreaStyle(nsDisplayOptions::CGridStyle::kColumnHeaders), rolling);
}

CWizardLayout::ROWCOL CWizardLayout::WriteList(const CPersistantFieldList& list, size_t areaIndex,
                                               CZentryDoc* document, gridmodel::CGXGridCore& grid, int32_t accountId,
                                               const CInstLocator& locator, ROWCOL row, ROWCOL col, ROWCOL rows,
                                               bool rolling) const
{
    return list.WriteItems(m_sheetSettings.get(), document, grid, accountId, locator, row, col, rows,
                           AreaStyle(areaIndex), rolling);
}

CWizardLayout::ROWCOL CWizardLayout::WriteRowHeaderColumn(CZentryDoc* document, gridmodel::CGXGridCore& grid,
                                                          int32_t accountId, const CInstLocator& locator, ROWCOL row,
                                                          ROWCOL col, ROWCOL rows, ROWCOL groupSize,
                                                          bool rolling) const
{
    if (!m_sheetSettings)
        return col - 1;
    return m_sheetSettings->MakeRowHeaderColumnList(groupSize)->WriteItems(
        m_sheetSettings.get(), document, grid, accountId, locator, row, col, rows,
        AreaStyle(nsDisplayOptions::CGridStyle::kRowHeaders), rolling);
}

CWizardLayout::ROWCOL CWizardLayout::GetRowHeaderColumnCount() const
{
    if (!m_sheetSettings)
        return 0;
    return static_cast<ROWCOL>(m_sheetSettings->MakeRowHeaderColumnList(1)->GetCount());
}

void CWizardLayout::DrawBlockEdge(gridmodel::CGXGridCore& grid, bool topOrLeft, const gridmodel::CGXRange& range)
{
    gridmodel::CGXStyle style;
    const gridmodel::CGXPen pen(gridmodel::CGXPen::solidLine, kBlockEdgeWidth, kEdgeColour);
    if (topOrLeft)
    {
        style.SetBorders(gridmodel::borderTop, pen);
        grid.SetStyleRange(gridmodel::CGXRange(range.top, range.left, range.top, range.right), &style,
                           gridmodel::modifyOverride);
    }
    else
    {
        style.SetBorders(gridmodel::borderLeft, pen);
        grid.SetStyleRange(gridmodel::CGXRange(range.top, range.left, range.bottom, range.left), &style,
                           gridmodel::modifyOverride);
    }
}

void CWizardLayout::MarkInvalidCombination(gridmodel::CGXGridCore& grid, const gridmodel::CGXRange& range) const
{
    if (!m_sheetSettings)
        return;
    gridmodel::CGXStyle style;
    m_sheetSettings->ApplyInvalidCombinationStyle(style);
    grid.SetStyleRange(range, &style, gridmodel::modifyOverride);
}

void CWizardLayout::ListFieldDescriptions(int fieldSet, std::vector<std::wstring>& descriptions) const
{
    if (const CPersistantFieldList* list = GetFieldList(fieldSet))
        for (std::wstring& description : list->GetDescriptions())
            descriptions.push_back(std::move(description));
}

void CWizardLayout::AddAttributeColumns(CZentryDoc*, int32_t accountId, const CInstLocator& locator,
                                        CPersistantFieldList& list) const
{
    CInterestContext* context = CInterestContext::GetProcessWide();
    Zentry::ServerConnection::COrdoSession* session = context ? context->FindSession(accountId) : nullptr;
    if (!session)
        return;
    const PrcFmt::CDataTypeDefCollection& formats =
        session->GetTradingDB().GetInstrumentProperties().GetOwnTree().GetPriceFormats(locator);
    AddAttributeColumnsFrom(&formats, list);
}

void CWizardLayout::AddAttributeColumnsFrom(const PrcFmt::CDataTypeDefCollection* formats,
                                            CPersistantFieldList& list) const
{
    // A layout without an attribute template has no attribute columns.
    if (!m_wizard || !m_attributeOptions)
        return;
    const uint32_t wanted = m_wizard->GetLayoutOption().GetEffectiveAttributeCount();
    if (wanted > 0 && formats)
    {
        uint32_t shown = 0;
        int32_t position = 0;
        for (auto it = formats->Begin(); it != formats->End() && shown < wanted; ++it, ++position)
        {
            if (!it.IsValid())
                continue;
            const CDataTypeDef& definition = it.GetDefinition();
            if (definition.Flags != 0)
                continue;
            const int32_t side = definition.GetCounterparty();
            const bool common = side == CounterpartyCommon;
            const bool buyer = common || (side & CounterpartyBuyer) != 0;
            const bool seller = common || (side & CounterpartySeller) != 0;
            if (!buyer && !seller)
                continue;
            const int32_t field = kAttributeFieldBase + position;
            if (buyer)
                list.AddFront(*m_attributeOptions->MakeAttributeField(definition.Label, kBuyerSide, field));
            if (seller)
                list.AddBack(*m_attributeOptions->MakeAttributeField(definition.Label, kSellerSide, field));
            ++shown;
        }
    }
    if (m_wizard->GetLayoutOption().GetAllAttributes())
    {
        list.AddFront(*m_attributeOptions->MakeAttributeField(kAllAttributesName, kBuyerSide, kAllAttributesField));
        list.AddBack(*m_attributeOptions->MakeAttributeField(kAllAttributesName, kSellerSide, kAllAttributesField));
    }
}
}
