#include "grid/objects/PriceItem.h"

#include "foundation/Exception.h"
#include "foundation/ValueText.h"
#include "grid/objects/FrontEndPrice.h"
#include "packages/CompanyAccounts.h"
#include "records/GoodForSessionFlag.h"
#include "records/TotalOrderQuantity.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "settings/PriceColourSettings.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/instruments/InstCollection.h"

#include "grid/objects/ZentryPrice.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "records/AttribValsCollection.h"
#include "records/DataField.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cwchar>
#include <stdexcept>

using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::ISessionTradingDB;

namespace
{
// The value of a definition read from the text the user typed: whole
// numbers, decimal numbers, texts and yes/no values; other kinds of value
// are not typed in place.
bool ReadAttributeText(const CDataTypeDef& definition, const std::wstring& text, CDataField& value)
{
    const wchar_t* begin = text.c_str();
    wchar_t* end = nullptr;
    switch (definition.GetType())
    {
    case DataTypeInteger:
    {
        errno = 0;
        const long long number = std::wcstoll(begin, &end, 10);
        if (text.empty() || *end != L'\0' || errno == ERANGE || number < INT32_MIN || number > INT32_MAX)
            return false;
        return value.SetInt32(static_cast<int32_t>(number));
    }
    case DataTypeDouble:
    {
        errno = 0;
        const double number = std::wcstod(begin, &end);
        if (text.empty() || *end != L'\0' || errno == ERANGE || !std::isfinite(number))
            return false;
        return value.SetDouble(number);
    }
    case DataTypeString:
        return value.SetString(text);
    case DataTypeBool:
        if (text == L"Yes" || text == L"True" || text == L"1")
            return value.SetBool(true);
        if (text == L"No" || text == L"False" || text == L"0")
            return value.SetBool(false);
        return false;
    default:
        return false;
    }
}
}

namespace
{
// Order-state codes above this one end an order.
constexpr int32_t kLastLiveCode = 57005;
constexpr int32_t kDealtCode = 57006;
// Alias fields of the side texts.
constexpr int32_t kBidAlias = 0;
constexpr int32_t kAskAlias = 1;

std::wstring FormatPrice(const CClientTradingDB& database, const CInstLocator& instrument,
                         const CZQRecord::CPrice& price)
{
    std::wstring text;
    database.FormatPrice(instrument, price, text, 1);
    return text;
}

std::wstring FormatQuantity(const CClientTradingDB& database, const CInstLocator& instrument,
                            const CZQRecord::CQuantity& quantity)
{
    std::wstring text;
    database.FormatQuantity(instrument, quantity.numerator(), quantity.denominator(), text, true);
    return text;
}
}

CPriceItem::CPriceItem(CSortedListCtrl& list, COrdoSession& session, COrderStatePtr state,
                       const CPriceItemServices& services, std::shared_ptr<void> extra)
    : CSortedListCtrl::CItem(list), m_list(list), m_session(session), m_services(services),
      m_state(std::move(state)), m_extra(std::move(extra))
{
    if (!m_state)
        throw kx::_std_exception<std::invalid_argument>(L"Cannot construct CPriceItem with NULL pOrderState");
    const CZQRecord& record = m_state->GetRecord();
    m_side = record.GetSide() == kAskSide ? kAskSide : kBidSide;
    m_sideText = m_session.GetSessionTradingDB().GetInstrumentAlias(record.GetInstLocator().GetInstrumentId(),
                                                                    m_side == kAskSide ? kAskAlias : kBidAlias);
    SetDefaultText(m_session.GetTradingDB().GetUserName(record.GetPriceOwnerId()));
    SetDefaultImage(m_side == kAskSide ? 2 : 1);
    SetDefaultImageText(m_sideText);
}

CPriceItem::~CPriceItem() = default;

bool CPriceItem::IsHistorical() const noexcept
{
    return m_state->GetStateCode() > kLastLiveCode;
}

bool CPriceItem::Prepare()
{
    if (m_textsComputed)
        return false;
    m_textsComputed = true;

    namespace F = FieldNames;
    const CZQRecord& record = m_state->GetRecord();
    const ISessionTradingDB& session = m_session.GetSessionTradingDB();
    const CClientTradingDB& database = m_session.GetTradingDB();
    const CInstLocator& instrument = record.GetInstLocator();
    std::wstring text;

    SetCell(F::BidAsk, m_sideText);
    SetCell(F::OrderID, std::to_wstring(record.GetPriceLocator().GetOrderId().Get()));
    text.clear();
    database.GetInstCollection().GetInstrumentName(instrument, text);
    SetCell(F::InstrumentCode, text);
    text.clear();
    database.GetInstCollection().GetInstrumentText(instrument, text);
    SetCell(F::Instrument, text);
    if (COrdoSession::IsValidCompanyId(record.GetBrokerCompanyId()))
    {
        SetCell(F::BrokerCompany, database.GetCompanyName(record.GetBrokerCompanyId()));
        SetCell(F::BrokerCompanyCode, database.GetCompanyCode(record.GetBrokerCompanyId()));
    }
    if (COrdoSession::IsValidCompanyId(record.GetCompanyId()))
    {
        SetCell(F::TraderCompany, database.GetCompanyName(record.GetCompanyId()));
        SetCell(F::TraderCompanyCode, database.GetCompanyCode(record.GetCompanyId()));
    }
    if (COrdoSession::IsValidUserId(record.GetActionUserId()))
        SetCell(F::LastModifier, database.GetUserName(record.GetActionUserId()));
    SetCell(F::PriceState, IsHistorical() ? std::wstring(L"Historical") : GetPriceStateDisplayName(record));
    SetCell(F::Price, FormatPrice(database, instrument, record.GetPriceValue()));
    SetCell(F::Quantity, (record.IsAllOrNone() ? L"*" : L"") + FormatQuantity(database, instrument, record.GetQuantity()));
    SetCell(F::HiddenQuantity, FormatQuantity(database, instrument, record.GetHiddenQuantity()));
    SetCell(F::HiddenPriceDelta, FormatPrice(database, instrument, record.GetHiddenPriceDelta()));
    text.clear();
    FormatDateTimeWithLocale(record.GetDateTime(), text);
    SetCell(F::UpdateTime, text);
    SetCell(F::LastAction, m_state->GetStateName());
    GetPriceValidityText(text, record, session, m_services.general, false);
    SetCell(F::Expiry, text);
    // A record of a server that does not know the good-for-session flag
    // simply is not good for the session.
    const auto* goodForSession =
        static_cast<const CGoodForSessionFlag*>(record.FindMember(ZQRecordMemberTypes::GoodForSessionFlag));
    SetCell(F::CurrentSessionOnly, goodForSession && goodForSession->GetValue() ? L"Yes" : L"");
    if (record.HasActivationPrice())
        SetCell(F::ActivationPrice, FormatPrice(database, instrument, record.GetActivationPriceValue()));
    if (record.HasPresence(ZQP_SETTLEMENT_PRICE) && record.GetSettlementPrice() != CZQRecord::CPrice())
    {
        text.clear();
        database.FormatCurrencyValue(instrument, record.GetSettlementPrice().numerator(),
                                     record.GetSettlementPrice().denominator(), text, true);
        SetCell(F::SettlementPrice, text);
    }
    text.clear();
    TrAcc::FindAccountName(database.GetCompanyAccounts(), record.GetCompanyId(), CAccountId(record.GetAccountId()),
                           text);
    SetCell(F::TradingAccounts, text);
    const auto* total = static_cast<const TotalOrderQuantity::CTotalOrderQuantity*>(
        record.FindMember(ZQRecordMemberTypes::TotalOrderQuantity));
    if (total)
        SetCell(F::TotalOrderQty, FormatQuantity(database, instrument, total->Value));
    return true;
}

void CPriceItem::SetOverrideColours(COLORREF text, COLORREF background)
{
    m_overrideText = text;
    m_overrideBackground = background;
    m_hasOverride = true;
}

void CPriceItem::GetColours(COLORREF& text, COLORREF& background) const
{
    if (m_hasOverride)
    {
        text = m_overrideText;
        background = m_overrideBackground;
        return;
    }
    const CZQRecord& record = m_state->GetRecord();
    const CPriceColourSettings& colours = m_services.colours;
    PriceColourKey key = CPriceColourSettings::GetRecordColourKey(record);
    if (m_state->GetStateCode() == kDealtCode)
        key = PriceColourKey(PriceColourKey::Firm, PriceColourKey::OrderDealt);
    else if (IsHistorical())
        key = PriceColourKey(PriceColourKey::Firm, PriceColourKey::OrderCancelled);
    const CPriceColourEntry& entry = colours.GetPriceColourEntry(key);
    text = entry.GetTextColour();
    background = entry.GetBackgroundColour();
    const ISessionTradingDB& database = m_session.GetSessionTradingDB();
    if (record.GetPriceOwnerId() == database.GetUserId() && colours.GetMyPriceColour() != kInvalidColour)
        text = colours.GetMyPriceColour();
}

long CPriceItem::OnCustomDraw(CKXListCtrl& list, gui::NMLVCUSTOMDRAW& draw)
{
    Prepare();
    // The list's alternating colours first; the order's own replace them.
    const long result = CSortedListCtrl::CItem::OnCustomDraw(list, draw);
    if (draw.dwDrawStage != gui::CDDS_ITEMPREPAINT)
        return result;
    COLORREF text = kInvalidColour;
    COLORREF background = kInvalidColour;
    GetColours(text, background);
    if (text != kInvalidColour)
    {
        draw.clrText = text;
        draw.textSet = true;
    }
    if (background != kInvalidColour)
    {
        draw.clrTextBk = background;
        draw.backgroundSet = true;
    }
    return result;
}

bool CPriceItem::IsSameItem(const CSortedListCtrl::CItem& other) const
{
    const auto* item = dynamic_cast<const CPriceItem*>(&other);
    return item &&
           item->m_state->GetRecord().GetPriceLocator().GetOrderId() == GetRecord().GetPriceLocator().GetOrderId();
}

bool CPriceItem::FillCell(const CFieldName& column)
{
    return Prepare() && FindCell(column) != nullptr;
}

namespace
{
// The position of the record's attribute named by the column, among the
// price formats of its instrument; false when it has none there or the
// attribute belongs to the instrument.
bool FindEditableAttribute(const PrcFmt::CDataTypeDefCollection& formats, const CFieldName& column,
                           PrcFmt::CDataTypeDefCollection::CIterator& found)
{
    for (auto position = formats.Begin(); position != formats.End(); ++position)
    {
        if (!position.IsValid())
            continue;
        const CDataTypeDef& definition = position.GetDefinition();
        if (definition.Label == column.GetName() && !definition.IsInstrumentPhase())
        {
            found = position;
            return true;
        }
    }
    return false;
}
}

const PrcFmt::CDataTypeDefCollection& CPriceItem::GetPriceFormats() const
{
    const CZQRecord& record = GetRecord();
    return m_session.GetTradingDB()
        .GetInstrumentProperties()
        .GetTree(record.GetBrokerCompanyId())
        .GetPriceFormats(record.GetInstLocator());
}

bool CPriceItem::CanEditCell(const CFieldName& column) const
{
    const PrcFmt::CDataTypeDefCollection& formats = GetPriceFormats();
    auto found = formats.End();
    return !IsHistorical() && FindEditableAttribute(formats, column, found);
}

bool CPriceItem::EditCell(const CFieldName& column, const std::wstring& text)
{
    const CZQRecord& record = GetRecord();
    const PrcFmt::CDataTypeDefCollection& formats = GetPriceFormats();
    auto found = formats.End();
    if (IsHistorical() || !FindEditableAttribute(formats, column, found))
        return false;
    const CDataTypeDef& definition = found.GetDefinition();
    CDataField value;
    if (!ReadAttributeText(definition, text, value) || !definition.ValidateValue(value, 0))
        return false;
    // The record's values must be laid out as its formats are.
    if (!formats.IsCompatible(record.GetAttributeValues()))
        return false;

    CZentryPrice price(record, m_session, m_services.tools, m_services.general);
    PrcFmt::CAttribValueList& values =
        price.GetRecord().GetAttributeValuesForChange().GetEntry(found.GetFormatIndex()).values;
    const int32_t side = definition.IsCommon() ? PrcFmt::SideCommon
                         : m_side == kAskSide  ? PrcFmt::SideSeller
                                               : PrcFmt::SideBuyer;
    values.GetWritableValue(found.GetIndex(), side) = value;
    return price.Submit(PriceActionUpdate, nullptr);
}

void CPriceItemCollector::Visit(const CPriceCache::COrderStatePtr& state)
{
    m_items.push_back(std::make_shared<CPriceItem>(m_list, m_session, state, m_services));
}
