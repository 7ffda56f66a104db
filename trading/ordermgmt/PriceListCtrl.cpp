#include "trading/ordermgmt/PriceListCtrl.h"

#include "grid/objects/PriceItem.h"
#include "records/DynamicExceptions.h"
#include "records/TotalOrderQuantity.h"
#include "records/ZQRecord.h"
#include "ui/FieldName.h"
#include "ui/hover/ColourMappedBitmap.h"

#include <functional>

namespace
{
using COrderRowLess = std::function<bool(const CPriceItem&, const CPriceItem&)>;

// A sort key over two order rows; rows of another kind compare equal.
CSortedListCtrl::Comparer OrderRowKey(COrderRowLess less)
{
    return [less = std::move(less)](const CSortedListCtrl::CItem* a, const CSortedListCtrl::CItem* b) {
        const auto* first = dynamic_cast<const CPriceItem*>(a);
        const auto* second = dynamic_cast<const CPriceItem*>(b);
        return first && second && less(*first, *second);
    };
}

template <typename Get> COrderRowLess ByOrderValue(Get get)
{
    return [get](const CPriceItem& a, const CPriceItem& b) { return get(a.GetRecord()) < get(b.GetRecord()); };
}

// The total order quantity of an order; a record without the member is an
// error of the record model rather than a quantity of nothing.
CZQRecord::CQuantity OrderTotalQuantityOf(const CZQRecord& record)
{
    const auto* total = static_cast<const TotalOrderQuantity::CTotalOrderQuantity*>(
        record.FindMember(ZQRecordMemberTypes::TotalOrderQuantity));
    if (!total)
        throw DynamicStructures::XMemberNotPresent();
    return total->Value;
}

// The text an item shows for a column (filled first when missing).
const std::wstring& OrderCellText(const CPriceItem& item, const CFieldName& column)
{
    static const std::wstring none;
    if (!item.FindCell(column))
        const_cast<CPriceItem&>(item).Prepare();
    const CSortedListCtrl::CCell* cell = item.FindCell(column);
    return cell ? cell->text : none;
}

COrderRowLess ByOrderText(const CFieldName& column, bool foldCase)
{
    return [column, foldCase](const CPriceItem& a, const CPriceItem& b) {
        const std::wstring& first = OrderCellText(a, column);
        const std::wstring& second = OrderCellText(b, column);
        return foldCase ? CSortedListCtrl::LessNoCase(first, second) : first < second;
    };
}
}

CPriceListCtrl::CPriceListCtrl(const CFieldName& keyColumn, const CFieldName& companion, uint32_t extraStyles,
                               QWidget* parent)
    : CSortedListCtrl(keyColumn.GetName(), companion.GetName(), extraStyles, parent)
{
    RegisterSortKeys();
    SetSortColumn(FieldNames::UpdateTime, false);
}

CPriceListCtrl::~CPriceListCtrl() = default;

void CPriceListCtrl::RegisterSortKeys()
{
    namespace F = FieldNames;
    using Record = const CZQRecord&;
    const std::pair<const CFieldName*, COrderRowLess> keys[] = {
        {&F::EngineID, ByOrderValue([](Record r) { return static_cast<uint32_t>(r.GetPriceLocator().GetEngineId().Get()); })},
        {&F::OrderID, ByOrderValue([](Record r) { return static_cast<int32_t>(r.GetPriceLocator().GetOrderId().Get()); })},
        {&F::Price, ByOrderValue([](Record r) { return r.GetPriceValue(); })},
        {&F::Quantity, ByOrderValue([](Record r) { return r.GetQuantity(); })},
        {&F::HiddenQuantity, ByOrderValue([](Record r) { return r.GetHiddenQuantity(); })},
        {&F::HiddenPriceDelta, ByOrderValue([](Record r) { return r.GetHiddenPriceDelta(); })},
        {&F::UpdateTime, ByOrderValue([](Record r) { return r.GetDateTime(); })},
        {&F::ActivationPrice, ByOrderValue([](Record r) { return r.GetActivationPriceValue(); })},
        {&F::TotalOrderQty, ByOrderValue(&OrderTotalQuantityOf)},
        {&F::SettlementPrice, ByOrderValue([](Record r) { return r.GetSettlementPrice(); })},
        {&F::Instrument, ByOrderText(F::Instrument, true)},
        {&F::InstrumentCode, ByOrderText(F::InstrumentCode, true)},
        {&F::BrokerCompany, ByOrderText(F::BrokerCompany, true)},
        {&F::BrokerCompanyCode, ByOrderText(F::BrokerCompanyCode, true)},
        {&F::TraderCompany, ByOrderText(F::TraderCompany, true)},
        {&F::TraderCompanyCode, ByOrderText(F::TraderCompanyCode, true)},
        {&F::LastModifier, ByOrderText(F::LastModifier, true)},
        {&F::PriceState, ByOrderText(F::PriceState, true)},
        {&F::Expiry, ByOrderText(F::Expiry, true)},
        {&F::CurrentSessionOnly, ByOrderText(F::CurrentSessionOnly, false)},
        {&F::LastAction, ByOrderText(F::LastAction, true)},
        {&F::TradingAccounts, ByOrderText(F::TradingAccounts, false)},
    };
    for (const auto& [column, less] : keys)
        RegisterSortKey(column->GetName(), OrderRowKey(less));
}

void CPriceListCtrl::PreSubclassWindow()
{
    CSortedListCtrl::PreSubclassWindow();
    if (m_images.IsCreated() || CreateBuySellImageList(m_images))
        SetImageList(&m_images, gui::LVSIL_SMALL);
}

bool CPriceListCtrl::IsColumnRestorable(const std::pair<std::wstring, int>& saved) const
{
    return CSortedListCtrl::IsColumnRestorable(saved) || saved.first == FieldNames::PriceOwner.GetName();
}
