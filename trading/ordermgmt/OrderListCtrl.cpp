#include "trading/ordermgmt/OrderListCtrl.h"

#include "foundation/BitBucket.h"
#include "foundation/ThreeWayCompare.h"
#include "foundation/ValueText.h"
#include "grid/objects/FrontEndPrice.h"
#include "packages/AliasBundle.h"
#include "packages/CompanyAccounts.h"
#include "packages/OrderTrackingRecord.h"
#include "platform/windowing/Menu.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "records/AttribValsCollection.h"
#include "session/OrdoSession.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/RecordValueTexts.h"

#include <algorithm>

using Zentry::ServerConnection::COrdoSession;

namespace
{
constexpr int32_t kBuiltInOnly = 82;

struct COrderColumn
{
    const wchar_t* name;
    int32_t aliasField;
    int format;
    int width;
};

constexpr COrderColumn kOrderColumns[COrderListCtrl::kColumnCount] = {
    {L"Order ID", kBuiltInOnly, gui::LVCFMT_RIGHT, 50},
    {L"Engine ID", kBuiltInOnly, gui::LVCFMT_RIGHT, 40},
    {L"Price ID", kBuiltInOnly, gui::LVCFMT_RIGHT, 40},
    {L"Instrument", 5, gui::LVCFMT_LEFT, 150},
    {L"Broker Company", 10, gui::LVCFMT_LEFT, 120},
    {L"Broker Company Code", 9, gui::LVCFMT_LEFT, 50},
    {L"Trader Company", 7, gui::LVCFMT_LEFT, 120},
    {L"Trader Company Code", 6, gui::LVCFMT_LEFT, 50},
    {L"Price Owner", 17, gui::LVCFMT_LEFT, 120},
    {L"Last Modifier", 19, gui::LVCFMT_LEFT, 120},
    {L"Bid/Ask", 12, gui::LVCFMT_LEFT, 40},
    {L"Price State", 22, gui::LVCFMT_LEFT, 50},
    {L"Price", 13, gui::LVCFMT_RIGHT, 60},
    {L"Quantity", 14, gui::LVCFMT_RIGHT, 60},
    {L"Hidden Quantity", 30, gui::LVCFMT_RIGHT, 60},
    {L"Hidden Price Delta", 31, gui::LVCFMT_RIGHT, 60},
    {L"Insert Time", kBuiltInOnly, gui::LVCFMT_RIGHT, 120},
    {L"Update Time", kBuiltInOnly, gui::LVCFMT_RIGHT, 120},
    {L"Expiry", 41, gui::LVCFMT_LEFT, 120},
    {L"Last Action", kBuiltInOnly, gui::LVCFMT_LEFT, 70},
    {L"Attributes", kBuiltInOnly, gui::LVCFMT_LEFT, 150},
    {L"Differences", kBuiltInOnly, gui::LVCFMT_LEFT, 150},
    {L"Activation Price", kBuiltInOnly, gui::LVCFMT_RIGHT, 150},
    {L"Trading Accounts", 71, gui::LVCFMT_LEFT, 70},
};

bool IsKnownColumn(int32_t column)
{
    return column >= 0 && column < COrderListCtrl::kColumnCount;
}

// The alias fields of the side names.
int32_t SideAliasField(int32_t side)
{
    return side == kBidSide ? 0 : side == kAskSide ? 1 : 12;
}

std::wstring CompanyText(const CClientTradingDB& database, int32_t company, bool code)
{
    if (!COrderListCtrl::IsValidCompanyId(company))
        return {};
    return code ? database.GetCompanyCode(company) : database.GetCompanyName(company);
}

std::wstring UserText(const CClientTradingDB& database, int32_t user)
{
    return COrderListCtrl::IsValidUserId(user) ? database.GetUserName(user) : std::wstring();
}

std::wstring LocatorText(const CClientTradingDB& database, const CInstLocator& locator)
{
    std::wstring text;
    database.GetInstCollection().GetLocatorName(locator, text);
    return text;
}

std::wstring AccountText(const CClientTradingDB& database, const CZQRecord& record)
{
    std::wstring name;
    FindAccountName(database.GetCompanyAccounts(), record.GetCompanyId(), CAccountId(record.GetAccountId()), name);
    return name;
}

// The texts of the company, user and account columns, which are also their
// sort keys.
bool PartyText(const CClientTradingDB& database, const CZQRecord& record, int32_t column, std::wstring& text)
{
    switch (column)
    {
    case COrderListCtrl::ColumnBrokerCompany: text = CompanyText(database, record.GetBrokerCompanyId(), false); break;
    case COrderListCtrl::ColumnBrokerCompanyCode: text = CompanyText(database, record.GetBrokerCompanyId(), true); break;
    case COrderListCtrl::ColumnTraderCompany: text = CompanyText(database, record.GetCompanyId(), false); break;
    case COrderListCtrl::ColumnTraderCompanyCode: text = CompanyText(database, record.GetCompanyId(), true); break;
    case COrderListCtrl::ColumnPriceOwner: text = UserText(database, record.GetPriceOwnerId()); break;
    case COrderListCtrl::ColumnLastModifier: text = UserText(database, record.GetActionUserId()); break;
    case COrderListCtrl::ColumnTradingAccount: text = AccountText(database, record); break;
    default: return false;
    }
    return true;
}

std::wstring PartyKey(const CClientTradingDB& database, const CZQRecord& record, int32_t column)
{
    std::wstring text;
    PartyText(database, record, column, text);
    return text;
}

// Text keys compare UTF-16 code units in order.
int CompareOrdinal(const std::wstring& a, const std::wstring& b)
{
    return a.compare(b) < 0 ? -1 : (b.compare(a) < 0 ? 1 : 0);
}

// The order type, two good-till-date orders by their expiry.
int CompareValidity(const CZQRecord& a, const CZQRecord& b)
{
    if (a.GetTimeInForce() == TIF_GoodTillDate && b.GetTimeInForce() == TIF_GoodTillDate)
        return CompareValues<CSystemTime>(a.GetExpiryTime(), b.GetExpiryTime());
    return CompareValues<int32_t>(a.GetTimeInForce(), b.GetTimeInForce());
}
}

COrderListCtrl::COrderListCtrl(const CGeneralSettings& settings, QWidget* parent)
    : gui::CListCtrl(parent), m_settings(settings)
{
}

void COrderListCtrl::PreSubclassWindow()
{
    SetExtendedStyle(GetExtendedStyle() | gui::LVS_EX_DOUBLEBUFFER);
}

bool COrderListCtrl::IsValidUserId(int32_t userId) noexcept
{
    return userId > 0 || userId == -10 || userId == -11 || userId == -12;
}

bool COrderListCtrl::IsValidCompanyId(int32_t companyId) noexcept
{
    return companyId > 0 || companyId == -10 || companyId == -11;
}

const wchar_t* COrderListCtrl::GetBuiltInName(int32_t column) noexcept
{
    return IsKnownColumn(column) ? kOrderColumns[column].name : L"";
}

int COrderListCtrl::GetDefaultWidth(int32_t column) noexcept
{
    return IsKnownColumn(column) ? kOrderColumns[column].width : 0;
}

std::wstring COrderListCtrl::GetColumnName(int32_t column) const
{
    if (!IsKnownColumn(column))
        return {};
    if (m_names.size() == static_cast<size_t>(kColumnCount))
        return m_names[static_cast<size_t>(column)];
    return kOrderColumns[column].name;
}

void COrderListCtrl::SetColumnNames(const CAliasBundle* bundle)
{
    m_names.clear();
    for (const COrderColumn& column : kOrderColumns)
        m_names.push_back(bundle && column.aliasField != kBuiltInOnly ? bundle->GetAlias(column.aliasField)
                                                                      : std::wstring(column.name));
}

void COrderListCtrl::UpdateHeaderTexts()
{
    for (int index = static_cast<int>(m_shown.size()) - 1; index >= 0; --index)
    {
        gui::LVCOLUMN column;
        column.mask = gui::LVCF_TEXT;
        column.text = GetColumnName(m_shown[static_cast<size_t>(index)]);
        SetColumn(index, column);
    }
}

void COrderListCtrl::AddColumn(int32_t column, int width)
{
    if (!IsKnownColumn(column))
        return;
    gui::LVCOLUMN entry;
    entry.mask = gui::LVCF_FMT | gui::LVCF_WIDTH | gui::LVCF_TEXT;
    entry.fmt = kOrderColumns[column].format;
    entry.cx = width < 1 ? kOrderColumns[column].width : width;
    entry.text = GetColumnName(column);
    m_shown.push_back(column);
    InsertColumn(static_cast<int>(m_shown.size()) - 1, entry);
}

bool COrderListCtrl::RemoveColumnAt(int index)
{
    if (index < 0 || index >= static_cast<int>(m_shown.size()) || !DeleteColumn(index))
        return false;
    m_shown.erase(m_shown.begin() + index);
    return true;
}

void COrderListCtrl::RemoveAllColumns()
{
    while (!m_shown.empty() && RemoveColumnAt(static_cast<int>(m_shown.size()) - 1))
    {
    }
    m_shown.clear();
}

int32_t COrderListCtrl::GetColumnId(int index) const noexcept
{
    return index >= 0 && index < static_cast<int>(m_shown.size()) ? m_shown[static_cast<size_t>(index)]
                                                                   : kNoColumn;
}

void COrderListCtrl::BuildColumnMenu(platform::Menu& menu) const
{
    for (int32_t column = 0; column < kColumnCount; ++column)
    {
        platform::MenuItem item;
        item.id = static_cast<uint32_t>(column + 1);
        item.text = GetColumnName(column);
        item.checked = std::find(m_shown.begin(), m_shown.end(), column) != m_shown.end();
        // The last shown column cannot be removed.
        item.grayed = item.checked && m_shown.size() == 1;
        menu.AppendItem(std::move(item));
    }
    menu.AppendItem(platform::MenuItem{});
    menu.AppendItem(platform::MenuItem{kAutoSizeCommand, L"Auto-Size Columns"});
    menu.AppendItem(platform::MenuItem{kRestoreDefaultsCommand, L"Restore Defaults"});
}

int32_t COrderListCtrl::TrackColumnMenu(platform::IWindow* owner, const platform::Menu& menu, int x, int y)
{
    platform::IMenuPlatform* menus = platform::GetMenuPlatform();
    const int command = menus ? menus->TrackPopupMenu(menu, platform::TPM_RETURNCMD, x, y, owner, nullptr) : 0;
    if (command <= 0)
        return kNoColumn;
    if (command > kColumnCount)
        return command;
    const int32_t column = command - 1;
    const auto shown = std::find(m_shown.begin(), m_shown.end(), column);
    if (shown == m_shown.end())
        AddColumn(column, 0);
    else if (m_shown.size() > 1)
        RemoveColumnAt(static_cast<int>(shown - m_shown.begin()));
    return column;
}

void COrderListCtrl::SaveColumns(kx::CBitBucket& bucket) const
{
    const int count = static_cast<int>(m_shown.size());
    std::vector<int> order;
    if (!GetColumnOrderArray(order, count) || order.size() != static_cast<size_t>(count))
    {
        order.clear();
        for (int i = 0; i < count; ++i)
            order.push_back(i);
    }
    bucket.WriteInt32(count);
    for (const int index : order)
    {
        bucket.WriteInt32(GetColumnId(index));
        bucket.WriteInt32(GetColumnWidth(index));
    }
}

bool COrderListCtrl::ReadColumnLayout(kx::CBitBucket& bucket, std::vector<std::pair<int32_t, int>>& columns)
{
    columns.clear();
    int32_t count = 0;
    if (!bucket.ReadInt32(count))
        return false;
    // Every pair takes 8 bytes: a count beyond what remains stops there.
    for (int32_t k = 0; k < count && bucket.GetRemaining() >= 8; ++k)
    {
        int32_t column = 0;
        int32_t width = 0;
        if (!bucket.ReadInt32(column) || !bucket.ReadInt32(width))
            break;
        // A column stored twice is shown once.
        const bool seen = std::any_of(columns.begin(), columns.end(),
                                      [column](const std::pair<int32_t, int>& kept) { return kept.first == column; });
        if (IsKnownColumn(column) && !seen)
            columns.emplace_back(column, width);
    }
    return true;
}

void COrderListCtrl::LoadColumns(kx::CBitBucket& bucket)
{
    std::vector<std::pair<int32_t, int>> columns;
    if (!ReadColumnLayout(bucket, columns))
        return;
    RemoveAllColumns();
    for (const auto& [column, width] : columns)
        AddColumn(column, width);
}

std::wstring COrderListCtrl::GetAttributeText(const COrdoSession& session, const CZQRecord& record)
{
    const int32_t side = record.GetSide();
    if (side != kBidSide && side != kAskSide)
        return {};
    const CClientTradingDB& database = session.GetTradingDB();
    const PrcFmt::CDataTypeDefCollection& formats =
        database.GetInstrumentProperties().GetTree(record.GetBrokerCompanyId()).GetPriceFormats(record.GetInstLocator());
    const PrcFmt::CAttribValsCollection& values = record.GetAttributeValues();
    std::wstring text;
    const size_t count = std::min(formats.GetFormatCount(), values.GetEntryCount());
    for (size_t i = 0; i < count; ++i)
    {
        const CDataTypeDefContainer& format = formats.GetFormat(i);
        const PrcFmt::CAttribValueList& list = values.GetEntry(i).values;
        for (const int32_t phase : {static_cast<int32_t>(PhasePrice), static_cast<int32_t>(PhaseSystem)})
            for (size_t index = 0; index < format.GetDefinitionCount(); ++index)
            {
                const CDataTypeDef* definition = format.GetDefinition(index);
                if (!definition || definition->GetPhase() != phase || definition->Label.empty())
                    continue;
                std::wstring value;
                int32_t kind = 0;
                if (!definition->GetValueText(list, index, side, value, kind) || value.empty())
                    continue;
                std::replace(value.begin(), value.end(), L'\r', L' ');
                std::replace(value.begin(), value.end(), L'\n', L' ');
                if (!text.empty())
                    text += L"; ";
                text += definition->Label + L": " + value;
            }
    }
    return text;
}

void COrderListCtrl::GetCellText(const COrdoSession& session, const OrderTrackingTypes::COrderStateRecord& order,
                                 int32_t column, std::wstring& text) const
{
    const CZQRecord& record = order.GetRecord();
    const CClientTradingDB& database = session.GetTradingDB();
    const CInstLocator& instrument = record.GetInstLocator();
    if (PartyText(database, record, column, text))
        return;
    switch (column)
    {
    case ColumnOrderId: text = std::to_wstring(record.GetPersistentOrderId()); break;
    case ColumnEngineId:
        text = std::to_wstring(static_cast<uint32_t>(record.GetPriceLocator().GetEngineId().Get()));
        break;
    case ColumnPriceId: text = std::to_wstring(record.GetPriceLocator().GetOrderId().Get()); break;
    case ColumnInstrument: text = LocatorText(database, instrument); break;
    case ColumnSide:
        text = database.GetAliasForInstrument(instrument.GetInstrumentId(), SideAliasField(record.GetSide()));
        break;
    case ColumnPriceState: text = GetPriceStateDisplayName(record); break;
    case ColumnPrice: text = RecordPriceText(database, instrument, record.GetPriceValue()); break;
    case ColumnQuantity: text = RecordQuantityText(database, instrument, record.GetQuantity()); break;
    case ColumnHiddenQuantity: text = RecordQuantityText(database, instrument, record.GetHiddenQuantity()); break;
    case ColumnHiddenPriceDelta: text = RecordPriceText(database, instrument, record.GetHiddenPriceDelta()); break;
    case ColumnUpdateTime: FormatDateTimeWithLocale(record.GetDateTime(), text); break;
    case ColumnExpiry: GetPriceValidityText(text, record, session.GetSessionTradingDB(), m_settings, false); break;
    case ColumnLastAction: text = OrderTrackingTypes::GetOrderStateName(order.GetStateCode()); break;
    case ColumnAttributes: text = GetAttributeText(session, record); break;
    case ColumnActivationPrice:
        text = record.HasActivationPrice() ? RecordPriceText(database, instrument, record.GetActivationPriceValue())
                                           : std::wstring();
        break;
    default: text = L"Unknown"; break;
    }
}

COrderListCtrl::CRowLess::CRowLess(const COrdoSession& session, int32_t column, bool ascending)
    : m_session(&session), m_column(column), m_ascending(ascending)
{
}

bool COrderListCtrl::CRowLess::operator()(const OrderTrackingTypes::COrderTrackingRecord* first,
                                          const OrderTrackingTypes::COrderTrackingRecord* second)
{
    return m_ascending ? Less(*first, *second) : Less(*second, *first);
}

const std::wstring& COrderListCtrl::CRowLess::Attributes(const CZQRecord& record)
{
    const int32_t order = record.GetPriceLocator().GetOrderId().Get();
    auto found = m_attributes.find(order);
    if (found == m_attributes.end())
        found = m_attributes.emplace(order, GetAttributeText(*m_session, record)).first;
    return found->second;
}

bool COrderListCtrl::CRowLess::Less(const OrderTrackingTypes::COrderTrackingRecord& firstRow,
                                    const OrderTrackingTypes::COrderTrackingRecord& secondRow)
{
    const CZQRecord& a = firstRow.GetRecord();
    const CZQRecord& b = secondRow.GetRecord();
    const CClientTradingDB& database = m_session->GetTradingDB();
    int order = 0;
    switch (m_column)
    {
    case ColumnOrderId: order = CompareValues(a.GetPersistentOrderId(), b.GetPersistentOrderId()); break;
    case ColumnEngineId:
        order = CompareValues(static_cast<uint32_t>(a.GetPriceLocator().GetEngineId().Get()),
                              static_cast<uint32_t>(b.GetPriceLocator().GetEngineId().Get()));
        break;
    case ColumnPriceId:
        order = CompareValues(a.GetPriceLocator().GetOrderId().Get(), b.GetPriceLocator().GetOrderId().Get());
        break;
    case ColumnInstrument:
        if (!(a.GetInstLocator() == b.GetInstLocator()))
            order = CompareOrdinal(LocatorText(database, a.GetInstLocator()), LocatorText(database, b.GetInstLocator()));
        break;
    case ColumnBrokerCompany:
    case ColumnBrokerCompanyCode:
    case ColumnTraderCompany:
    case ColumnTraderCompanyCode:
    case ColumnPriceOwner:
    case ColumnLastModifier:
    case ColumnTradingAccount:
        order = CompareOrdinal(PartyKey(database, a, m_column), PartyKey(database, b, m_column));
        break;
    case ColumnSide: order = CompareValues(a.GetSide(), b.GetSide()); break;
    case ColumnPriceState:
        order = CompareValues(a.GetState() & ~uint32_t(ZQS_DELETE_PENDING), b.GetState() & ~uint32_t(ZQS_DELETE_PENDING));
        break;
    case ColumnPrice: order = CompareValues(a.GetPrice(), b.GetPrice()); break;
    case ColumnQuantity: order = CompareValues(a.GetQuantity(), b.GetQuantity()); break;
    case ColumnHiddenQuantity: order = CompareValues(a.GetHiddenQuantity(), b.GetHiddenQuantity()); break;
    case ColumnHiddenPriceDelta: order = CompareValues(a.GetHiddenPriceDelta(), b.GetHiddenPriceDelta()); break;
    case ColumnInsertTime: order = CompareValues<CSystemTime>(firstRow.GetStamp(), secondRow.GetStamp()); break;
    case ColumnUpdateTime: order = CompareValues<CSystemTime>(a.GetDateTime(), b.GetDateTime()); break;
    case ColumnExpiry: order = CompareValidity(a, b); break;
    case ColumnLastAction: order = CompareValues(firstRow.GetStateCode(), secondRow.GetStateCode()); break;
    case ColumnAttributes: order = CompareOrdinal(Attributes(a), Attributes(b)); break;
    case ColumnActivationPrice: order = CompareValues(a.GetActivationPrice(), b.GetActivationPrice()); break;
    default: break;
    }
    return order < 0;
}

void COrderListCtrl::scrollContentsBy(int dx, int dy)
{
    gui::CListCtrl::scrollContentsBy(dx, dy);
    if (dy != 0 && (GetExtendedStyle() & gui::LVS_EX_GRIDLINES))
        viewport()->update();
}
