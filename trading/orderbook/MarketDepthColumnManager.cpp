#include "trading/orderbook/MarketDepthColumnManager.h"

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <tuple>

#include "grid/interests/BaseInterest.h"
#include "grid/views/GridParamFlagGuard.h"
#include "grid/workbook/GridSheet.h"
#include "packages/PriceFormatRecord.h"
#include "platform/text/Text.h"
#include "platform/windowing/SysColours.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/ZentryInternalNotification.h"
#include "settings/AppearanceSettings.h"
#include "settings/PersistableDetails.h"
#include "settings/PersistableValue.h"
#include "staticdata/properties/ClientInstrumentPropertiesDB.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

namespace
{
using CDepthKey = CMarketDepthColumnKey;

constexpr int32_t kDepthPrices = CDepthKey::kPricesInterest;
constexpr int32_t kDepthAggregated = CDepthKey::kAggregatedInterest;
constexpr int32_t kDepthBuySide = 1;
constexpr int32_t kDepthSellSide = 2;

const wchar_t kColumnWidthValue[] = L"ColumnWidth";
const wchar_t kColumnShownValue[] = L"ColumnShown";

// The prices view's columns of each side, left to right; the sell side
// mirrors the buy side.
constexpr int32_t kBuySidePricesFields[] = {17, 18, 2, 1, 4, 3, 10, 34, 11, 12, 13, 15, 33,
                                            14, 24, 25, 39, 20, 7, 37, 9, 21, 35, 6, 27, 26};
constexpr int32_t kSellSidePricesFields[] = {26, 27, 6, 35, 21, 9, 37, 7, 20, 39, 24, 25, 14,
                                             33, 15, 13, 12, 11, 34, 10, 3, 4, 1, 2, 18, 17};
constexpr int32_t kBuySideAggregatedFields[] = {9, 3, 2, 5, 4};
constexpr int32_t kSellSideAggregatedFields[] = {5, 4, 2, 3, 9};

// The prices field whose details a sided aggregated column shares.
bool SharedPricesField(int32_t aggregatedField, int32_t& pricesField)
{
    switch (aggregatedField)
    {
    case 1: pricesField = 5; return true;
    case 2: pricesField = 6; return true;
    case 4: pricesField = 26; return true;
    case 5: pricesField = 27; return true;
    case 6: pricesField = 31; return true;
    case 8: pricesField = 35; return true;
    case 9: pricesField = 39; return true;
    default: return false;
    }
}

CDepthKey RowNumbersKey() { return CDepthKey{}; }

CDepthKey FieldKey(int32_t interest, int32_t field, int32_t side)
{
    CDepthKey key;
    key.interest = interest;
    key.field = field;
    key.side = side;
    return key;
}

// Attribute sides: bit 0 buyer, bit 1 seller, bit 2 common (3 is both).
constexpr int32_t kBuyerBit = 0x1;
constexpr int32_t kSellerBit = 0x2;
constexpr int32_t kCommonBit = 0x4;
// Bit 0 of a price format's flag byte keeps its attributes out of the
// market depth columns.
constexpr uint32_t kNoDepthColumnsFlag = 0x1;
}

// Column details.

void CMarketDepthColumnManager::CColumnDetails::Load(const CPersistableDetails& details)
{
    if (const CPersistableValue* width = details.FindValue(kColumnWidthValue))
    {
        uint32_t raw = 0;
        m_width = width->GetBytes().size() == 4 && details.GetDWord(kColumnWidthValue, raw) ? static_cast<int32_t>(raw)
                                                                                           : 0;
    }
    if (const CPersistableValue* shown = details.FindValue(kColumnShownValue))
        m_shown = shown->GetBytes().size() == 1 && shown->GetBytes()[0] != 0;
}

void CMarketDepthColumnManager::CColumnDetails::Save(CPersistableDetails& details)
{
    details.SetDWord(kColumnWidthValue, static_cast<uint32_t>(m_width));
    const uint8_t shown = m_shown ? 1 : 0;
    details.SetBinary(kColumnShownValue, &shown, 1);
}

void CMarketDepthColumnManager::CColumnCheckItem::Apply()
{
    CColumnDetails details = m_manager.GetColumnDetails(m_key);
    details.SetShown(IsChecked());
    m_manager.SetColumnDetails(m_key, details);
}

// Construction and persistence.

CMarketDepthColumnManager::CMarketDepthColumnManager(IMarketDepthColumnWindow& window,
                                                     Zentry::ServerConnection::COrdoCollection& sessions)
    : m_window(window), m_sessions(sessions)
{
    m_sessions.Subscribe(this);
    RebuildColumns();
}

CMarketDepthColumnManager::~CMarketDepthColumnManager()
{
    m_sessions.Unsubscribe(this);
    m_details.clear();
    m_pricesColumns.clear();
    m_aggregatedColumns.clear();
}

void CMarketDepthColumnManager::Load(const CPersistableDetails& details)
{
    for (const CColumns* columns : {&m_pricesColumns, &m_aggregatedColumns})
        for (const CColumnKey& key : *columns)
        {
            CColumnDetails loaded;
            if (const CPersistableDetails* child = details.FindChild(key.GetKeyText()))
                loaded.Load(*child);
            SetColumnDetails(key, loaded);
        }
}

void CMarketDepthColumnManager::Save(CPersistableDetails& details)
{
    for (const CColumns* columns : {&m_pricesColumns, &m_aggregatedColumns})
        for (const CColumnKey& key : *columns)
        {
            auto child = std::make_unique<CPersistableDetails>(key.GetKeyText());
            GetColumnDetails(key).Save(*child);
            details.AddChild(std::move(child));
        }
}

bool CMarketDepthColumnManager::OnInternalNotification(Zentry::ServerConnection::COrdoSession&,
                                                       const CZentryInternalNotification& notification)
{
    if (notification.GetNotificationType() == CZentryInternalNotification::InstrumentPropertiesChanged)
        OnInstrumentPropertiesChanged();
    return true;
}

// Column lists.

const CClientTradingDB* CMarketDepthColumnManager::GetFirstTradingDB() const
{
    const auto& sessions = m_sessions.GetSessions();
    if (sessions.empty() || !sessions.begin()->second)
        return nullptr;
    return &sessions.begin()->second->GetTradingDB();
}

bool CMarketDepthColumnManager::CollectAttributeColumns(std::vector<CColumnKey>& buySide,
                                                        std::vector<CColumnKey>& sellSide) const
{
    const CClientTradingDB* database = GetFirstTradingDB();
    if (!database)
        return false;
    std::set<CColumnKey> buy;
    std::set<CColumnKey> sell;
    for (const auto& [formatId, record] : database->GetPriceFormats())
    {
        if (!record || (record->GetValue() & kNoDepthColumnsFlag) != 0)
            continue;
        std::wstring users;
        if (!database->GetInstCollection().ListInstrumentsUsingPriceFormat(database->GetBPFAssociations(),
                                                                            record->GetFormatId(), users))
            continue;
        const CDataTypeDefContainer& format = record->GetDefinition();
        for (size_t n = 0; n < format.GetDefinitionCount(); ++n)
        {
            const CDataTypeDef* definition = format.GetDefinition(n);
            if (!definition || definition->GetPhase() != PhasePrice)
                continue;
            const int32_t sides = definition->GetCounterparty();
            CColumnKey key = FieldKey(kDepthPrices, CDepthKey::kFirstAttributeField + static_cast<int32_t>(n), kDepthBuySide);
            key.stringId = definition->Label;
            if (sides & (kBuyerBit | kCommonBit))
                buy.insert(key);
            key.side = kDepthSellSide;
            if (sides & (kSellerBit | kCommonBit))
                sell.insert(key);
        }
    }
    buySide.assign(buy.begin(), buy.end());
    sellSide.assign(sell.begin(), sell.end());
    return true;
}

void CMarketDepthColumnManager::RebuildColumns()
{
    std::vector<CColumnKey> buyAttributes;
    std::vector<CColumnKey> sellAttributes;
    CollectAttributeColumns(buyAttributes, sellAttributes);

    m_pricesColumns.clear();
    m_pricesColumns.push_back(RowNumbersKey());
    m_pricesColumns.insert(m_pricesColumns.end(), buyAttributes.begin(), buyAttributes.end());
    for (int32_t field : kBuySidePricesFields)
        m_pricesColumns.push_back(FieldKey(kDepthPrices, field, kDepthBuySide));
    for (int32_t field : kSellSidePricesFields)
        m_pricesColumns.push_back(FieldKey(kDepthPrices, field, kDepthSellSide));
    m_pricesColumns.insert(m_pricesColumns.end(), sellAttributes.rbegin(), sellAttributes.rend());

    m_aggregatedColumns.clear();
    m_aggregatedColumns.push_back(RowNumbersKey());
    for (int32_t field : kBuySideAggregatedFields)
        m_aggregatedColumns.push_back(FieldKey(kDepthAggregated, field, kDepthBuySide));
    for (int32_t field : kSellSideAggregatedFields)
        m_aggregatedColumns.push_back(FieldKey(kDepthAggregated, field, kDepthSellSide));

    ApplyDefaultDetails();
}

void CMarketDepthColumnManager::ApplyDefaultDetails()
{
    const CColumnDetails hidden(false, CColumnDetails::kDefaultWidth);
    const CColumnDetails shown(true, CColumnDetails::kDefaultWidth);
    const CColumnDetails rowNumbers(true, CColumnDetails::kDefaultWidth / 2);
    auto giveDefault = [this](const CColumnKey& key, const CColumnDetails& details) {
        m_details.try_emplace(GetDetailsKey(key), details);
    };
    for (const CColumnKey& key : m_pricesColumns)
    {
        if (!key.interest)
            giveDefault(key, rowNumbers);
        else if (key.IsPricesField())
        {
            const bool visible = key.field == 1 || key.field == 6 || key.field == 20 || key.field == 37 ||
                                 key.field == 39;
            giveDefault(key, visible ? shown : hidden);
        }
        else
            giveDefault(key, hidden);
    }
    for (const CColumnKey& key : m_aggregatedColumns)
    {
        if (!key.interest)
            giveDefault(key, rowNumbers);
        else if (key.IsAggregatedField())
            giveDefault(key, key.field == 2 || key.field == 3 || key.field == 9 ? shown : hidden);
    }
}

const CMarketDepthColumnManager::CColumns& CMarketDepthColumnManager::GetCurrentColumns() const noexcept
{
    return m_window.GetViewMode() == IMarketDepthColumnWindow::PricesView ? m_pricesColumns : m_aggregatedColumns;
}

// Details.

CMarketDepthColumnManager::CColumnKey CMarketDepthColumnManager::GetDetailsKey(const CColumnKey& key)
{
    int32_t pricesField = 0;
    if (key.interest == kDepthAggregated && key.side && SharedPricesField(key.field, pricesField))
        return FieldKey(kDepthPrices, pricesField, *key.side);
    return key;
}

CMarketDepthColumnManager::CColumnDetails CMarketDepthColumnManager::GetColumnDetails(const CColumnKey& key) const
{
    const auto found = m_details.find(GetDetailsKey(key));
    return found == m_details.end() ? CColumnDetails() : found->second;
}

bool CMarketDepthColumnManager::HasColumnDetails(const CColumnKey& key) const
{
    return m_details.count(GetDetailsKey(key)) != 0;
}

void CMarketDepthColumnManager::SetColumnDetails(const CColumnKey& key, const CColumnDetails& details)
{
    m_details[GetDetailsKey(key)] = details;
}

CMarketDepthColumnManager::CColumnDetails CMarketDepthColumnManager::GetColumnDetailsAt(size_t index) const
{
    if (m_window.GetViewMode() == IMarketDepthColumnWindow::OtherView)
        return CColumnDetails();
    return GetColumnDetails(GetCurrentColumns().at(index));
}

void CMarketDepthColumnManager::SetColumnDetailsAt(size_t index, const CColumnDetails& details)
{
    if (m_window.GetViewMode() == IMarketDepthColumnWindow::OtherView)
        return;
    SetColumnDetails(GetCurrentColumns().at(index), details);
}

// Field lists.

bool CMarketDepthColumnManager::GetPrimaryPriceFormat(const CInstLocator& locator,
                                                      CDataTypeDefContainer& format) const
{
    const CClientTradingDB* database = GetFirstTradingDB();
    if (!database)
        return false;
    const PrcFmt::CDataTypeDefCollection& formats =
        database->GetInstrumentProperties().GetOwnTree().GetPriceFormats(locator);
    format = formats.GetFormatCount() > 1 ? formats.GetPrimaryFormat() : CDataTypeDefContainer();
    return true;
}

namespace
{
// The attribute index of the column's name in the format, if it has one.
bool FindAttributeIndex(const CDepthKey& key, const CDataTypeDefContainer& format, size_t& index)
{
    return key.interest == kDepthPrices && key.field >= CDepthKey::kFirstAttributeField && key.stringId &&
           format.FindDefinitionIndex(*key.stringId, index);
}
}

CBidAskFieldsList CMarketDepthColumnManager::BuildFieldList(const CColumns& columns) const
{
    CDataTypeDefContainer format;
    GetPrimaryPriceFormat(m_window.GetInstLocator(), format);
    CBidAskFieldsList fields;
    for (const CColumnKey& key : columns)
    {
        if (!key.interest)
            continue;
        int32_t field = key.field;
        if (!key.IsPricesField() && !key.IsAggregatedField())
        {
            size_t index = 0;
            field = FindAttributeIndex(key, format, index)
                        ? CDepthKey::kFirstAttributeField + static_cast<int32_t>(index)
                        : 0;
        }
        fields.AddField(field, key.side.value_or(0));
    }
    return fields;
}

CBidAskFieldsList CMarketDepthColumnManager::GetPricesFieldList() const { return BuildFieldList(m_pricesColumns); }

CBidAskFieldsList CMarketDepthColumnManager::GetAggregatedFieldList() const
{
    return BuildFieldList(m_aggregatedColumns);
}

void CMarketDepthColumnManager::UpdatePricesInterestFields()
{
    if (m_window.GetViewMode() == IMarketDepthColumnWindow::PricesView && m_pricesInterest)
        m_pricesInterest->SetFieldList(GetPricesFieldList());
}

void CMarketDepthColumnManager::ApplyVisibility(const CBidAskFieldsList& fields, const CInstLocator& locator,
                                                bool aggregated)
{
    CDataTypeDefContainer format;
    GetPrimaryPriceFormat(locator, format);
    for (const CColumnKey& key : GetCurrentColumns())
    {
        CColumnDetails details = GetColumnDetails(key);
        size_t index = 0;
        if (aggregated ? key.IsAggregatedField() : key.IsPricesField())
            details.SetShown(fields.Contains(key.field));
        else if (FindAttributeIndex(key, format, index))
            details.SetShown(fields.Contains(CDepthKey::kFirstAttributeField + static_cast<int32_t>(index)));
        SetColumnDetails(key, details);
    }
}

void CMarketDepthColumnManager::ApplyFieldListVisibility(const CBidAskFieldsList& fields,
                                                         const CInstLocator& locator)
{
    ApplyVisibility(fields, locator, false);
}

void CMarketDepthColumnManager::ApplyAggregatedFieldListVisibility(const CBidAskFieldsList& fields,
                                                                   const CInstLocator& locator)
{
    ApplyVisibility(fields, locator, true);
}

// Titles and the chooser.

const IMarketDepthPriceObject* CMarketDepthColumnManager::GetCurrentPriceObject() const
{
    switch (m_window.GetViewMode())
    {
    case IMarketDepthColumnWindow::PricesView: return m_pricesInterest;
    case IMarketDepthColumnWindow::AggregatedView: return m_aggregatedInterest;
    default: return nullptr;
    }
}

std::vector<std::wstring> CMarketDepthColumnManager::GetTitles(CColumnTitleProvider::EForm form) const
{
    std::vector<std::wstring> titles;
    const IMarketDepthPriceObject* priceObject = GetCurrentPriceObject();
    if (!priceObject)
        return titles;
    const CColumnTitleProvider provider(*priceObject, form);
    for (const CColumnKey& key : GetCurrentColumns())
        titles.push_back(provider.GetTitle(key));
    return titles;
}

std::vector<std::wstring> CMarketDepthColumnManager::GetShortTitles() const
{
    return GetTitles(CColumnTitleProvider::FormShort);
}

std::vector<std::wstring> CMarketDepthColumnManager::GetLongTitles() const
{
    return GetTitles(CColumnTitleProvider::FormLong);
}

std::wstring CMarketDepthColumnManager::GetLongTitleAt(size_t index) const
{
    const CColumnKey& key = GetCurrentColumns().at(index);
    const IMarketDepthPriceObject* priceObject = GetCurrentPriceObject();
    if (!priceObject)
        return std::wstring();
    return CColumnTitleProvider(*priceObject, CColumnTitleProvider::FormLong).GetTitle(key);
}

void CMarketDepthColumnManager::SortCheckItems(std::vector<CColumnCheckItem*>& items)
{
    // Each item's unit: the key without its side; a unit stands at the text
    // of its first side.
    struct CPlace
    {
        CColumnCheckItem* item;
        CColumnKey unit;
        std::wstring unitText;
    };
    std::map<CColumnKey, std::pair<std::optional<int32_t>, std::wstring>> unitTexts;
    for (CColumnCheckItem* item : items)
    {
        CColumnKey unit = item->GetKey();
        unit.side.reset();
        auto [entry, added] = unitTexts.try_emplace(unit, item->GetKey().side, item->GetText());
        if (!added && item->GetKey().side < entry->second.first)
            entry->second = {item->GetKey().side, item->GetText()};
    }
    std::vector<CPlace> places;
    places.reserve(items.size());
    for (CColumnCheckItem* item : items)
    {
        CColumnKey unit = item->GetKey();
        unit.side.reset();
        const std::wstring& text = unitTexts.at(unit).second;
        places.push_back(CPlace{item, unit, text});
    }
    std::sort(places.begin(), places.end(), [](const CPlace& left, const CPlace& right) {
        const bool leftPlain = !left.unit.interest;
        const bool rightPlain = !right.unit.interest;
        if (leftPlain != rightPlain)
            return leftPlain;
        if (leftPlain)
        {
            if (left.unit.field != right.unit.field)
                return left.unit.field < right.unit.field;
        }
        else if (const int byText = platform::CompareUtf16(left.unitText, right.unitText); byText != 0)
            return byText < 0;
        if (left.unit < right.unit || right.unit < left.unit)
            return left.unit < right.unit;
        if (left.item->GetKey().side != right.item->GetKey().side)
            return left.item->GetKey().side < right.item->GetKey().side;
        return platform::CompareUtf16(left.item->GetText(), right.item->GetText()) < 0;
    });
    for (size_t i = 0; i < places.size(); ++i)
        items[i] = places[i].item;
}

bool CMarketDepthColumnManager::DoColumnSelectionDlg()
{
    const std::vector<std::wstring> texts = GetLongTitles();
    const CColumns& columns = GetCurrentColumns();
    std::vector<std::unique_ptr<CColumnCheckItem>> owned;
    std::vector<CColumnCheckItem*> items;
    for (size_t i = 0; i < columns.size(); ++i)
    {
        owned.push_back(std::make_unique<CColumnCheckItem>(GetColumnDetails(columns[i]).IsShown(), columns[i],
                                                           i < texts.size() ? texts[i] : std::wstring(), *this));
        items.push_back(owned.back().get());
    }
    SortCheckItems(items);
    const std::vector<CCheckListItem*> listed(items.begin(), items.end());
    return m_window.GetColumnChooser().Choose(L"Select Columns", listed);
}

void CMarketDepthColumnManager::OnInstrumentPropertiesChanged()
{
    gridmodel::CGXGridCore* view = m_window.GetGridView();
    CGridSheet* sheet = m_window.GetSheet();
    if (!view || !sheet)
        return;
    RebuildColumns();
    {
        CGridParamFlagGuard guard(sheet->GetParam());
        ApplyColumnLayout(*view);
        if (m_window.GetViewMode() == IMarketDepthColumnWindow::PricesView)
        {
            if (m_pricesInterest)
                m_pricesInterest->SetFieldList(GetPricesFieldList());
            ApplyColumnTitles(*view);
            ApplyColumnColours(*view);
            sheet->GetMapper().ReindexAll();
        }
        view->EmptyUndoRedoLists();
    }
}

// Grid presentation.

namespace
{
constexpr int32_t kMinimumColumnPixels = 10;
constexpr COLORREF kColumnGrey = RGB(245, 245, 245);
constexpr COLORREF kEvenRowWhite = RGB(255, 255, 255);

// Details units per pixel: the whole quotient of 1000 by the grid's average
// character width (at least 1, for fonts beyond 1000 pixels).
int32_t UnitsPerPixel(const gridmodel::CGXGridCore& grid)
{
    return std::max<int32_t>(1, 1000 / grid.GetAverageCharWidth());
}

// The price, least and most significant digit columns of either view.
bool IsPricePart(const CDepthKey& key)
{
    if (!key.side)
        return false;
    if (key.interest == kDepthPrices)
        return key.field == 6 || key.field == 26 || key.field == 27;
    if (key.interest == kDepthAggregated)
        return key.field == 2 || key.field == 4 || key.field == 5;
    return false;
}
}

std::vector<int32_t> CMarketDepthColumnManager::ComputeColumnWidths() const
{
    std::vector<int32_t> widths;
    const gridmodel::CGXGridCore* view = m_window.GetGridView();
    if (!view)
        return widths;
    const int32_t units = UnitsPerPixel(*view);
    for (const CColumnKey& key : GetCurrentColumns())
    {
        const CColumnDetails details = GetColumnDetails(key);
        widths.push_back(details.IsShown() ? std::max(details.GetWidth() / units, kMinimumColumnPixels) : 0);
    }
    return widths;
}

void CMarketDepthColumnManager::ApplyColumnLayout(gridmodel::CGXGridCore& view)
{
    const CColumns& columns = GetCurrentColumns();
    const auto dataColumns = std::count_if(columns.begin(), columns.end(),
                                           [](const CColumnKey& key) { return key.interest || key.field != 0; });
    view.SetColCount(static_cast<gridmodel::ROWCOL>(dataColumns), gridmodel::kUpdateNone);
    const std::vector<int32_t> widths = ComputeColumnWidths();
    for (size_t i = 0; i < widths.size(); ++i)
    {
        const auto col = static_cast<gridmodel::ROWCOL>(i);
        view.HideCols(col, col, widths[i] == 0, gridmodel::kUpdateNone, gridmodel::cmdDo);
    }
    for (size_t i = 0; i < widths.size(); ++i)
        if (widths[i] > 0)
        {
            const auto col = static_cast<gridmodel::ROWCOL>(i);
            view.SetColWidth(col, col, widths[i], gridmodel::kUpdateNone, gridmodel::cmdDo);
        }
    view.RedrawRowCol(gridmodel::CGXRange().SetTable(), gridmodel::kUpdateNow);
}

void CMarketDepthColumnManager::ApplyColumnTitles(gridmodel::CGXGridCore& view)
{
    const std::vector<std::wstring> titles = GetShortTitles();
    if (titles.empty())
        return;
    const auto count = static_cast<gridmodel::ROWCOL>(titles.size());
    for (gridmodel::ROWCOL col = 1; col < count; ++col)
    {
        gridmodel::CGXStyle style;
        style.SetHorizontalAlignment(gridmodel::GXHorizontalAlignment::centre).SetWrapText(true);
        style.SetValue(titles[col]);
        view.SetStyleRange(gridmodel::CGXRange(0, col), &style, gridmodel::modifyOverride, 0,
                           gridmodel::kUpdateNone, gridmodel::cmdDo);
    }
    view.RedrawRowCol(gridmodel::CGXRange(0, 0, 1, count), gridmodel::kUpdateNow);
}

void CMarketDepthColumnManager::ApplyColumnColours(gridmodel::CGXGridCore& view)
{
    const CAppearanceSettings& appearance = m_window.GetAppearanceSettings();
    COLORREF buyColour = kColumnGrey;
    COLORREF sellColour = kColumnGrey;
    if (!appearance.GetBuyBackColour(buyColour))
        buyColour = kColumnGrey;
    if (!appearance.GetSellBackColour(sellColour))
        sellColour = kColumnGrey;

    view.GetParam()->GetStylesMap().GetStandardStyle().SetInterior(kColumnGrey);
    gridmodel::CGXStyle white;
    white.SetInterior(kEvenRowWhite);
    for (gridmodel::ROWCOL row = 2; row <= view.GetRowCount(); row += 2)
        view.SetStyleRange(gridmodel::CGXRange().SetRows(row, row), &white, gridmodel::modifyOverride, 0,
                           gridmodel::kUpdateNone, gridmodel::cmdDo);
    const CColumns& columns = GetCurrentColumns();
    for (size_t i = 1; i < columns.size(); ++i)
    {
        const CColumnKey& key = columns[i];
        COLORREF colour = kColumnGrey;
        if (IsPricePart(key) && key.side == kDepthBuySide)
            colour = buyColour;
        else if (IsPricePart(key) && key.side == kDepthSellSide)
            colour = sellColour;
        gridmodel::CGXStyle style;
        style.SetInterior(colour);
        const auto col = static_cast<gridmodel::ROWCOL>(i);
        view.SetStyleRange(gridmodel::CGXRange().SetCols(col, col), &style, gridmodel::modifyOverride, 0,
                           gridmodel::kUpdateNone, gridmodel::cmdDo);
    }
    view.RedrawRowCol(gridmodel::CGXRange().SetTable(), gridmodel::kUpdateNow);
}

void CMarketDepthColumnManager::ResetCellAlignment(gridmodel::CGXGridCore& view, CBaseInterest& priceObject)
{
    const gridmodel::ROWCOL top = priceObject.GetTop();
    const gridmodel::ROWCOL left = priceObject.GetLeft();
    for (gridmodel::ROWCOL row = top; row < top + priceObject.GetRowCount(); ++row)
        for (gridmodel::ROWCOL col = left; col < left + priceObject.GetColCount(); ++col)
        {
            gridmodel::CGXStyle style;
            if (!view.GetStyleRowCol(row, col, style) || !style.GetIncludeHorizontalAlignment())
                continue;
            const gridmodel::GXHorizontalAlignment alignment = style.GetHorizontalAlignment();
            if (alignment != gridmodel::GXHorizontalAlignment::centre &&
                alignment != gridmodel::GXHorizontalAlignment::right)
                continue;
            style.SetHorizontalAlignment(gridmodel::GXHorizontalAlignment::left);
            const uint32_t rowOffset = row - top;
            const uint32_t colOffset = col - left;
            if (priceObject.AreFieldsAlongRows())
                priceObject.ApplyFieldStyle(colOffset, rowOffset, style, gridmodel::modifyOverride);
            else
                priceObject.ApplyFieldStyle(rowOffset, colOffset, style, gridmodel::modifyOverride);
        }
}

void CMarketDepthColumnManager::RecordColumnWidth(gridmodel::ROWCOL col)
{
    const gridmodel::CGXGridCore* view = m_window.GetGridView();
    if (!view || col >= GetCurrentColumns().size())
        return;
    int32_t width = 0;
    if (!view->IsColHidden(col))
    {
        const auto& sizes = view->GetParam()->GetCols().sizes;
        const auto stored = sizes.find(col);
        if (stored == sizes.end())
            return;
        width = stored->second * UnitsPerPixel(*view);
    }
    CColumnDetails details = GetColumnDetailsAt(col);
    if (width <= 0)
    {
        if (!details.IsShown())
            return;
        details.SetShown(false);
    }
    else
    {
        if (width == details.GetWidth() && details.IsShown())
            return;
        details.SetWidth(width);
        details.SetShown(true);
    }
    SetColumnDetailsAt(col, details);
}
