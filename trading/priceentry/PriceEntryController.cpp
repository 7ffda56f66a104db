#include "trading/priceentry/PriceEntryController.h"

#include "actions/DealSummary.h"
#include "app/accounts/CompanyTraderSelectionUI.h"
#include "settings/FavouriteSelectionManager.h"
#include "settings/FavouritesAccount.h"
#include "foundation/DiscriminatedRational.h"
#include "grid/objects/ZentryPrice.h"
#include "packages/CompanyRecord.h"
#include "packages/EngineInstanceRecord.h"
#include "platform/text/Text.h"
#include "platform/windowing/Prompter.h"
#include "prices/registry/InstPriceList.h"
#include "prices/registry/ZQRecordReg.h"
#include "records/AttribValsCollection.h"
#include "records/GoodForSessionFlag.h"
#include "records/InstrumentPropertiesRecord.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "settings/PriceColourSettings.h"
#include "session/InstrumentSummary.h"
#include "session/OrdoSession.h"
#include "session/ServerLoginResponse.h"
#include "session/SessionTradingDB.h"
#include "settings/GeneralSettings.h"
#include "pricefmt/DefaultAttributeValues.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "trading/dealentry/DealEntryBrokers.h"
#include "trading/priceentry/DefaultsData.h"
#include "trading/priceentry/HiddenOrderChecks.h"
#include "trading/priceentry/PriceStateColour.h"
#include "ui/dialogs/PriceEntryDlgSupport.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include "session/ServerSessionAccount.h"

using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::ISessionTradingDB;
using CPrice = CZQRecord::CPrice;
using CQuantity = CZQRecord::CQuantity;

namespace
{
// Alias fields of the entry's texts.
constexpr int32_t kEntryAliasBid = 0;
constexpr int32_t kEntryAliasAsk = 1;
constexpr int32_t kEntryAliasPrice = 13;
constexpr int32_t kEntryAliasStatus = 22;
constexpr int32_t kEntryAliasFillOrKill = 36;
constexpr int32_t kEntryAliasFillAndKill = 37;
constexpr int32_t kEntryAliasGoodTillCancelled = 35;
constexpr int32_t kEntryAliasGoodForDay = 38;
constexpr int32_t kEntryAliasGoodTillDate = 39;
constexpr int32_t kEntryAliasTwoWay = 52;
constexpr int32_t kEntryAliasMarketOrder = 66;
constexpr int32_t kEntryAliasCurrentSession = 81;
// Instrument state actions.
constexpr uint32_t kEntryStateEntry = 0x1;
constexpr uint32_t kEntryStateTrading = 0x2;
constexpr uint32_t kEntryStateVolumeReduction = 0x40;
// The user's permissions on the instrument: firm prices, routing to brokers.
constexpr uint32_t kEntryPermissionFirm = 0x4;
constexpr uint32_t kEntryPermissionBrokerRouting = 0x40;
// Server flags of the trading database.
constexpr uint32_t kEntryBrokerRoutingServer = 0x2;
constexpr uint32_t kEntryGatewayServer = 0x4;
// Trader ids that stand for a trader without being one.
bool EntryNamesTrader(int32_t id)
{
    return id > 0 || id == -10 || id == -11 || id == -12;
}
bool EntrySamePrimaryValues(const PrcFmt::CAttribValsCollection& a, const PrcFmt::CAttribValsCollection& b)
{
    if (a.GetEntryCount() < 2 || b.GetEntryCount() < 2)
        return a.GetEntryCount() < 2 && b.GetEntryCount() < 2;
    return a.GetPrimaryValues() == b.GetPrimaryValues();
}
int64_t EntrySecondsBetween(const CSystemTime& later, const CSystemTime& earlier)
{
    return later.Difference(earlier).TotalSeconds();
}
bool EntryValidBroker(int32_t id)
{
    return id > 0 || id == -10 || id == -11;
}
constexpr uint32_t kEntryMaxAbsoluteSeconds = 4233599;
constexpr uint32_t kEntryMaxRelativeSeconds = 86399;
constexpr uint32_t kEntryDayEndSeconds = 86400;

// The start of the server's day as a UTC moment: the server's time in its
// own zone (UTC when the session has none) cut to midnight.
CSystemTime EntryServerDayStart(const COrdoSession& session, const CSystemTime& now)
{
    TIME_ZONE_INFORMATION zone{};
    if (const auto& login = session.GetLoginInformation())
        zone = login->GetServerTime().GetTimeZone();
    const auto midnight = [](CSystemTime time) {
        time.wHour = time.wMinute = time.wSecond = time.wMilliseconds = 0;
        return time;
    };
    try
    {
        return CSystemTime::ZoneToUtc(midnight(CSystemTime::UtcToZone(now, zone)), zone);
    }
    catch (const CSystemTime::XBadConversion&)
    {
        return midnight(now);
    }
}

// The last expiry type chosen for each instrument, for the program's life.
std::map<CInstLocator, int32_t>& EntryRememberedExpiryTypes()
{
    static std::map<CInstLocator, int32_t> types;
    return types;
}
}

CPriceEntryController::CPriceEntryController(int32_t mode, CZentryPrice& price, const CGeneralSettings& settings,
                                             const PriceEntryStart& start, const CPriceColourSettings* colours)
    : m_mode(mode), m_price(price), m_settings(settings), m_start(start), m_colours(colours)
{
    // A new order from an existing one starts afresh.
    if (m_mode == PriceEditAddFrom)
        GetRecord().ForgetOrder();
    m_routingBroker = GetRecord().GetBrokerCompanyId();
    const CZQRecord& record = GetRecord();
    const ETimeInForce tif = record.GetTimeInForce();
    const auto now = GetSession().GetSessionTradingDB().GetServerTime();
    m_form.absoluteExpiry =
        m_settings.GetGoodTillDateIsAbsolute() ||
        ((tif == TIF_GoodForDay || tif == TIF_GoodTillDate) &&
         EntrySecondsBetween(record.GetExpiryTime(), now) >= static_cast<int64_t>(kEntryDayEndSeconds));
}

CPriceEntryController::~CPriceEntryController() = default;

CZQRecord& CPriceEntryController::GetRecord() const
{
    return m_price.GetRecord();
}

COrdoSession& CPriceEntryController::GetSession() const
{
    return m_price.GetSession();
}

std::wstring CPriceEntryController::Alias(int32_t field) const
{
    return GetSession().GetSessionTradingDB().GetInstrumentAlias(GetRecord().GetInstLocator().GetInstrumentId(),
                                                                  field);
}

const InstrumentProperties::CRecord& CPriceEntryController::PropertiesOf(int32_t broker) const
{
    return GetSession().GetTradingDB().GetInstrumentProperties().GetTree(broker).GetRecord(
        GetRecord().GetInstLocator());
}

const InstrumentProperties::CRecord& CPriceEntryController::Properties() const
{
    return PropertiesOf(m_routingBroker);
}

uint64_t CPriceEntryController::Flags() const
{
    return Properties().PropertyFlags;
}

uint64_t CPriceEntryController::CandidateFlags() const
{
    if (IsBrokerRoutingMode() && IsGatewayMode())
    {
        uint64_t flags = 0;
        for (const CChoice& broker : m_form.brokers)
            flags |= PropertiesOf(broker.data).PropertyFlags;
        return flags;
    }
    return PropertiesOf(GetSession().GetSessionTradingDB().GetUserCompanyId()).PropertyFlags;
}

uint32_t CPriceEntryController::PermittedStates() const
{
    return Properties().AllowedPriceStates;
}

int32_t CPriceEntryController::EngineType() const
{
    int32_t type = 0;
    return GetSession().GetEngineType(GetRecord().GetInstLocator(), type) ? type : 0;
}

uint8_t CPriceEntryController::GetPriceDecimals() const
{
    return Properties().PriceDisplayFormat.maxDecimals;
}

uint8_t CPriceEntryController::GetQuantityDecimals() const
{
    return Properties().QuantityDisplayFormat.maxDecimals;
}

CPrice CPriceEntryController::PriceOf(double value) const
{
    return Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(value, GetPriceDecimals());
}

CQuantity CPriceEntryController::QuantityOf(double value) const
{
    return Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CQuantityTag>(value, GetQuantityDecimals());
}

bool CPriceEntryController::EntryAllowed() const
{
    return GetSession().GetSessionTradingDB().InstrumentStateAllows(GetRecord().GetInstLocator(), kEntryStateEntry);
}

bool CPriceEntryController::ConditionalAllowed(uint32_t state) const
{
    const int32_t engine = EngineType();
    return (engine == kAutoMatchingEngine || engine == kFifoEngine) && (PermittedStates() & state) != 0;
}

bool CPriceEntryController::FillAndKillAllowed(uint64_t flags) const
{
    if ((flags & kForceAllOrNone) != 0)
        return false;
    return !IsGatewayMode() || (flags & kAllowGatewayFillAndKill) != 0;
}

bool CPriceEntryController::FillOrKillAllowed(uint64_t flags) const
{
    if (IsGatewayMode())
        return (flags & kAllowGatewayFillOrKill) != 0;
    return (flags & kEnableFillOrKill) != 0;
}

bool CPriceEntryController::IsBrokerUser() const
{
    const uint8_t type = GetSession().GetSessionTradingDB().GetCompanyType();
    return type == ISessionTradingDB::CompanyBroker || type == ISessionTradingDB::CompanySystemAdministrator;
}

bool CPriceEntryController::IsGatewayMode() const
{
    return (GetSession().GetSessionTradingDB().GetServerFlags() & kEntryGatewayServer) != 0;
}

bool CPriceEntryController::IsBrokerRoutingMode() const
{
    const ISessionTradingDB& database = GetSession().GetSessionTradingDB();
    const uint8_t type = database.GetCompanyType();
    const bool trader = type == ISessionTradingDB::CompanyTrader || type == ISessionTradingDB::CompanyTraderReadOnly;
    return trader && database.HasInstrumentPermission(GetRecord().GetInstLocator(), kEntryPermissionBrokerRouting) &&
           (database.GetServerFlags() & (kEntryGatewayServer | kEntryBrokerRoutingServer)) != 0;
}

bool CPriceEntryController::HiddenAllowed() const
{
    return (Flags() & kEnableHiddenQuantity) != 0;
}

bool CPriceEntryController::IsTwoWayLayout() const
{
    if (!m_settings.GetAllowTwoWayPriceEntry())
        return false;
    // Attributes that belong to one side need the side's own pane.
    return !HasSideSpecificVisibleField(Formats());
}

const PrcFmt::CDataTypeDefCollection& CPriceEntryController::Formats() const
{
    return GetSession().GetTradingDB().GetInstrumentProperties().GetTree(m_routingBroker).GetPriceFormats(
        GetRecord().GetInstLocator());
}

bool CPriceEntryController::HasVisibleField(const PrcFmt::CDataTypeDefCollection& formats)
{
    for (auto it = formats.Begin(); it != formats.End(); ++it)
        if ((it.GetDefinition().Flags & CDataTypeDef::FlagPrivate) == 0)
            return true;
    return false;
}

bool CPriceEntryController::HasSideSpecificVisibleField(const PrcFmt::CDataTypeDefCollection& formats)
{
    for (auto it = formats.Begin(); it != formats.End(); ++it)
    {
        const CDataTypeDef& definition = it.GetDefinition();
        if ((definition.Flags & CDataTypeDef::FlagPrivate) == 0 && !definition.IsCommon())
            return true;
    }
    return false;
}

uint32_t CPriceEntryController::StateColour(uint32_t state) const
{
    return m_colours ? PriceStateTextColour(*m_colours, state) : 0;
}

// Initialisation.

void CPriceEntryController::Initialise()
{
    CZQRecord& record = GetRecord();
    m_expiryBase = EntryServerDayStart(GetSession(), GetSession().GetSessionTradingDB().GetServerTime());
    m_form.okCaption = m_mode == PriceEditUpdate ? L"Upd&ate" : L"OK";
    FillBrokers();
    FillSideChoices();

    // The price: the record's in the other modes, a default for a new order.
    if (m_mode != PriceEditAdd)
    {
        if (record.HasPresence(ZQP_PRICE))
            m_form.price = record.GetPriceValue().ToDouble();
        if ((Flags() & kHasSettlementPrice) != 0 && record.HasPresence(ZQP_SETTLEMENT_PRICE))
            m_form.settlement = record.GetSettlementPrice().ToDouble();
    }
    else
    {
        const bool treasury = Properties().TreasuryFraction != 0;
        const bool sided = record.GetSide() == kBidSide || record.GetSide() == kAskSide;
        if ((sided && m_settings.GetDefaultToBestPrice() && !m_start.hasStart) || treasury)
            if (const std::optional<CPrice> price = FindDefaultPrice())
                m_form.price = price->ToDouble();
    }

    if (record.HasPresence(ZQP_QUANTITY))
        m_form.quantity = record.GetQuantity().ToDouble();
    m_form.focus = m_settings.GetSwapPriceQty() ? FocusQuantity : FocusPrice;

    // A keystroke that opened the entry.
    if (m_start.hasStart)
    {
        const wchar_t typed = static_cast<wchar_t>(m_start.character);
        if (!m_start.focusOnly && m_start.character != PriceEntryStart::kNoCharacter &&
            std::wstring(L"0123456789-.").find(typed) != std::wstring::npos)
        {
            m_form.focus = m_start.quantity ? FocusQuantity : FocusPrice;
            m_form.typed = typed;
        }
        else if (m_start.focusOnly && m_start.quantity)
            m_form.focus = FocusQuantity;
    }

    ComputeSections();
    m_rememberedAllOrNone = record.IsAllOrNone();
    // The expiry type comes from the record before the status stores its
    // order type into the record.
    FillExpiryTypes(true);
    FillStatuses();
    UpdateAllOrNone();
    if (record.HasActivationPrice())
        m_form.activation = record.GetActivationPriceValue().ToDouble();
    if (IsBrokerUser())
    {
        m_form.companyId = record.GetCompanyId();
        m_form.traderId = record.GetPriceOwnerId();
    }
    InitialiseHidden();
    m_form.goodForSessionText = Alias(kEntryAliasCurrentSession) + L" (" +
                                GetSession().GetSessionTradingDB().GetInstrumentStatusText(record.GetInstLocator()) +
                                L")";
    if (const auto* flag = dynamic_cast<const CGoodForSessionFlag*>(
            record.FindMember(ZQRecordMemberTypes::GoodForSessionFlag)))
        m_form.goodForSession = flag->GetValue();
    if (m_mode == PriceEditUpdate && record.HasPresence(ZQP_ACCOUNT_ID))
        m_form.account = record.GetAccountId();
}

void CPriceEntryController::ComputeSections()
{
    const ISessionTradingDB& database = GetSession().GetSessionTradingDB();
    const bool twoWay = IsTwoWayLayout();
    const bool swap = m_settings.GetSwapPriceQty();
    bool hidden = HiddenAllowed();
    if (IsBrokerRoutingMode())
        for (const CChoice& broker : m_form.brokers)
            hidden = hidden || (PropertiesOf(broker.data).PropertyFlags & kEnableHiddenQuantity) != 0;
    m_sections.fill(false);
    m_sections[SectionLogo] = true;
    m_sections[SectionKeypad] = m_settings.GetShowKeypad();
    m_sections[SectionSingleSide] = !twoWay && !swap;
    m_sections[SectionTwoWay] = twoWay;
    m_sections[SectionQuantityFirst] = !twoWay && swap;
    m_sections[SectionPriceDetails] = true;
    m_sections[SectionHiddenQuantity] = hidden;
    m_sections[SectionAdditionalTerms] = HasVisibleField(Formats());
    m_sections[SectionCompanyTrader] = IsBrokerUser();
    m_sections[SectionBroker] = IsBrokerRoutingMode();
    m_sections[SectionTradingAccount] = GetSession().GetTradingDB().CanUseTradingAccounts();
    m_sections[SectionButtons] = true;
    m_sections[SectionActivation] = ConditionalAllowed(ZQS_STOP_ORDER) || ConditionalAllowed(ZQS_TAKE_PROFIT_ORDER);
    m_sections[SectionSettlement] = (Flags() & kHasSettlementPrice) != 0;
    (void)database;
}

void CPriceEntryController::FillSideChoices()
{
    const int32_t side = GetRecord().GetSide();
    m_form.firstLabel = Alias(kEntryAliasBid);
    m_form.secondLabel = Alias(kEntryAliasAsk);
    if (!IsTwoWayLayout())
    {
        m_form.firstChecked = side == kBidSide;
        m_form.secondChecked = side == kAskSide;
        return;
    }
    m_form.sideChoices = {{Alias(kEntryAliasBid), EntrySideFirst}, {Alias(kEntryAliasAsk), EntrySideSecond}};
    if (m_mode == PriceEditAdd || m_mode == PriceEditAddFrom)
        m_form.sideChoices.push_back({Alias(kEntryAliasTwoWay), EntrySideTwoWay});
    if (side == kBidSide || side == kAskSide)
        m_form.sideIndex = side - 1;
    else
    {
        m_form.sideChoices.insert(m_form.sideChoices.begin(), CChoice{kSelectType, EntrySideNone});
        m_form.sideIndex = 0;
    }
    UpdateTwoWayControls();
}

void CPriceEntryController::UpdateTwoWayControls()
{
    const PriceEntrySide side = GetSideSelection();
    m_form.spreadEnabled = side == EntrySideTwoWay;
    if (side != EntrySideNone && !m_form.sideChoices.empty() && m_form.sideChoices.front().data == EntrySideNone)
    {
        m_form.sideChoices.erase(m_form.sideChoices.begin());
        --m_form.sideIndex;
    }
}

PriceEntrySide CPriceEntryController::GetSideSelection() const
{
    if (IsTwoWayLayout())
    {
        if (m_form.sideIndex < 0 || m_form.sideIndex >= static_cast<int>(m_form.sideChoices.size()))
            return EntrySideNone;
        return static_cast<PriceEntrySide>(m_form.sideChoices[static_cast<size_t>(m_form.sideIndex)].data);
    }
    if (m_form.firstChecked && !m_form.secondChecked)
        return EntrySideFirst;
    if (m_form.secondChecked && !m_form.firstChecked)
        return EntrySideSecond;
    return EntrySideNone;
}

void CPriceEntryController::SetSideSelection(int32_t side)
{
    if (IsTwoWayLayout())
    {
        for (size_t index = 0; index < m_form.sideChoices.size(); ++index)
            if (m_form.sideChoices[index].data == side && side != EntrySideNone)
                m_form.sideIndex = static_cast<int>(index);
        UpdateTwoWayControls();
        return;
    }
    if (side == EntrySideFirst)
    {
        m_form.firstChecked = true;
        m_form.secondChecked = false;
    }
    else if (side == EntrySideSecond)
    {
        m_form.firstChecked = false;
        m_form.secondChecked = true;
    }
}

bool CPriceEntryController::OnCommandKey(uint32_t command)
{
    if (command == kFirstSideCommand)
        SetSideSelection(EntrySideFirst);
    else if (command == kSecondSideCommand)
        SetSideSelection(EntrySideSecond);
    else
        return false;
    return true;
}

std::optional<CPrice> CPriceEntryController::FindDefaultPrice() const
{
    const CZQRecord& record = GetRecord();
    COrdoSession& session = GetSession();
    const int32_t side = record.GetSide() == kAskSide ? kAskSide : kBidSide;
    const int32_t opposite = side == kBidSide ? kAskSide : kBidSide;
    const auto* registry = dynamic_cast<const CZQRecordReg*>(&static_cast<const COrdoSession&>(session).GetRecordReg());
    CInstPriceList* list = registry ? registry->FindInstPriceList(record.GetInstLocator()) : nullptr;
    bool anyLive = false;
    const auto best = [&](int32_t onSide) -> std::optional<CPrice> {
        if (!list)
            return std::nullopt;
        for (auto it = list->BeginSide(onSide); it != list->EndSide(onSide); ++it)
        {
            const CZQRecord* price = *it;
            if (!price)
                continue;
            anyLive = true;
            if ((price->GetState() & 0xFFFFFF) != ZQS_FIRM || price->IsImplied() || price->IsDeletePending() ||
                (price->GetControlFlags() & 12) != 0)
                continue;
            if (!EntrySamePrimaryValues(price->GetAttributeValues(), record.GetAttributeValues()))
                continue;
            return price->GetPriceValue();
        }
        return std::nullopt;
    };
    if (const std::optional<CPrice> own = best(side))
        return own;
    if (Properties().TreasuryFraction != 0)
        if (const std::optional<CPrice> other = best(opposite))
            return other;
    if (anyLive)
        return std::nullopt;
    // No live price: the instrument's deal summary.
    if (Zentry::ServerConnection::IInstrumentSummary* summary =
            session.FindInstrumentSummary(record.GetInstLocator()))
        if (const std::unique_ptr<CDealSummary> deals = summary->CopyCurrentSummary())
            if (const std::optional<CPrice> value = deals->GetFirstSideField(0))
                return value;
    return std::nullopt;
}

// Statuses and order types.

uint32_t CPriceEntryController::SelectedStatus() const
{
    if (m_form.statusIndex < 0 || m_form.statusIndex >= static_cast<int>(m_form.statuses.size()))
        return 0;
    return m_form.statuses[static_cast<size_t>(m_form.statusIndex)].data;
}

bool CPriceEntryController::IsImmediate(uint32_t status) noexcept
{
    return status == StatusFillAndKill || status == StatusFillOrKill || status == StatusMarket;
}

void CPriceEntryController::SelectStatus(uint32_t data)
{
    for (size_t index = 0; index < m_form.statuses.size(); ++index)
        if (m_form.statuses[index].data == data)
        {
            m_form.statusIndex = static_cast<int>(index);
            return;
        }
}

void CPriceEntryController::FillStatuses()
{
    COrdoSession& session = GetSession();
    const ISessionTradingDB& database = session.GetSessionTradingDB();
    const CZQRecord& record = GetRecord();
    const CInstLocator& instrument = record.GetInstLocator();
    const uint32_t permitted = PermittedStates();
    const bool entry = EntryAllowed();
    const auto add = [this](uint32_t data, const std::wstring& text, uint32_t colourState) {
        m_form.statuses.push_back({data, text, StateColour(colourState)});
    };
    const std::wstring firm = GetPriceStateName(ZQS_FIRM);
    const std::wstring withheld = GetPriceStateName(ZQS_WITHHELD);
    m_form.statuses.clear();
    m_form.statusIndex = -1;
    m_fixedStatuses = false;

    const uint32_t state = record.GetState() & 0xFFFFFF;
    if (m_mode == PriceEditUpdate && !entry && database.InstrumentStateAllows(instrument, kEntryStateVolumeReduction))
    {
        if (state == ZQS_FIRM || state == ZQS_INDICATIVE || state == ZQS_REFERENCE || state == ZQS_STOP_ORDER ||
            state == ZQS_TAKE_PROFIT_ORDER)
            add(state, GetPriceStateName(state), state);
        m_fixedStatuses = true;
    }
    else
    {
        const CPermissionsMgr& permissions = session.GetTradingDB().GetPermissions();
        const int32_t trader = record.GetPriceOwnerId();
        if (database.HasInstrumentPermission(instrument, kEntryPermissionFirm) &&
            (!EntryNamesTrader(trader) || permissions.HasUserPermission(trader, kEntryPermissionFirm)) &&
            (permitted & ZQS_FIRM) != 0 && entry)
        {
            add(StatusFirm, firm, ZQS_FIRM);
            const int32_t engine = EngineType();
            if ((engine == kAutoMatchingEngine || engine == kFifoEngine || engine == kVarnexEngine) &&
                database.InstrumentStateAllows(instrument, kEntryStateTrading))
            {
                const uint64_t flags = Flags();
                if (FillAndKillAllowed(flags))
                    add(StatusFillAndKill, firm + L" - " + Alias(kEntryAliasFillAndKill), ZQS_FIRM);
                if ((flags & kForceAllOrNone) == 0 && (flags & kAllowMarketOrder) != 0)
                    add(StatusMarket, firm + L" - " + Alias(kEntryAliasMarketOrder), ZQS_FIRM);
                if (FillOrKillAllowed(flags))
                    add(StatusFillOrKill, firm + L" - " + Alias(kEntryAliasFillOrKill), ZQS_FIRM);
            }
        }
        if ((permitted & ZQS_INDICATIVE) != 0 && entry)
            add(StatusIndicative, GetPriceStateName(ZQS_INDICATIVE), ZQS_INDICATIVE);
        if (IsBrokerUser() && (permitted & ZQS_REFERENCE) != 0 && entry)
            add(StatusReference, GetPriceStateName(ZQS_REFERENCE), ZQS_REFERENCE);
        if (entry && ConditionalAllowed(ZQS_STOP_ORDER))
            add(StatusStopOrder, GetPriceStateName(ZQS_STOP_ORDER), ZQS_STOP_ORDER);
        if (entry && ConditionalAllowed(ZQS_TAKE_PROFIT_ORDER))
            add(StatusTakeProfit, GetPriceStateName(ZQS_TAKE_PROFIT_ORDER), ZQS_TAKE_PROFIT_ORDER);
    }
    if ((permitted & ZQS_WITHHELD) != 0)
    {
        add(StatusWithheld, withheld, ZQS_WITHHELD);
        if (ConditionalAllowed(ZQS_STOP_ORDER) || record.HasStopActivationPrice())
            add(StatusWithheldStop, withheld + L" " + GetPriceStateName(ZQS_STOP_ORDER), ZQS_WITHHELD);
        if (ConditionalAllowed(ZQS_TAKE_PROFIT_ORDER) || record.IsTakeProfit())
            add(StatusWithheldTakeProfit, withheld + L" " + GetPriceStateName(ZQS_TAKE_PROFIT_ORDER), ZQS_WITHHELD);
    }

    // The record's own choice.
    const uint32_t withheldChoice = record.HasStopActivationPrice() ? StatusWithheldStop
                                    : record.IsTakeProfit()         ? StatusWithheldTakeProfit
                                                                    : StatusWithheld;
    switch (state)
    {
    case ZQS_FIRM:
        switch (record.GetTimeInForce())
        {
        case TIF_FillAndKill:
            SelectStatus(StatusFillAndKill);
            break;
        case TIF_FillOrKill:
            SelectStatus(StatusFillOrKill);
            break;
        case TIF_MarketOrder:
            SelectStatus(StatusMarket);
            break;
        default:
            SelectStatus(StatusFirm);
            break;
        }
        break;
    case ZQS_INDICATIVE:
    case ZQS_REFERENCE:
    case ZQS_STOP_ORDER:
    case ZQS_TAKE_PROFIT_ORDER:
        SelectStatus(state);
        break;
    case ZQS_WITHHELD:
        SelectStatus(withheldChoice);
        break;
    default:
        m_form.statusIndex = m_form.statuses.empty() ? -1 : 0;
        m_form.statusEnabled = m_form.statuses.size() > 1;
        FillExpiryTypes(true);
        return;
    }

    OnStatusChanged();
    FillExpiryTypes(true);
    if (!entry && !m_fixedStatuses)
        SelectStatus(withheldChoice);
    if (m_form.statuses.size() > 1)
    {
        m_form.statusEnabled = true;
        if (m_form.statusIndex < 0)
            m_form.statusIndex = 0;
    }
    else
    {
        m_form.statusIndex = m_form.statuses.empty() ? -1 : 0;
        m_form.statusEnabled = false;
    }
}

void CPriceEntryController::OnStatusChanged()
{
    const uint32_t status = SelectedStatus();
    if (IsImmediate(status))
    {
        m_form.expiryTypeEnabled = false;
        for (size_t index = 0; index < m_form.expiryTypes.size(); ++index)
            if (m_form.expiryTypes[index].data == TIF_GoodTillCancelled)
                m_form.expiryIndex = static_cast<int>(index);
        m_form.hiddenChecked = false;
    }
    else
    {
        m_form.expiryTypeEnabled = true;
        if (m_rememberedHidden)
            m_form.hiddenChecked = true;
    }
    UpdateAllOrNone();
    UpdateHiddenEnabling();
    m_form.hiddenCheckEnabled = HiddenAllowed() && !IsImmediate(status);
    StoreStatus();
    m_form.activationEnabled = CPriceEntryDlgSupport::AllowsActivationPrice(status);
    if (!m_form.activationEnabled)
        m_form.activation.reset();
    UpdateExpiryControls();
}

void CPriceEntryController::UpdateAllOrNone()
{
    const uint32_t status = SelectedStatus();
    const uint64_t flags = Flags();
    if (status == StatusFillAndKill || status == StatusMarket)
    {
        m_form.allOrNone = false;
        m_form.allOrNoneEnabled = false;
    }
    else if ((flags & kForceAllOrNone) != 0)
    {
        m_form.allOrNone = true;
        m_form.allOrNoneEnabled = false;
    }
    else if ((flags & kEnableAllOrNone) != 0)
    {
        m_form.allOrNoneEnabled = true;
        m_form.allOrNone = m_rememberedAllOrNone;
    }
    else
    {
        m_form.allOrNone = false;
        m_form.allOrNoneEnabled = false;
    }
    // A market order has no price: the quantity takes the focus.
    m_form.priceEnabled = status != StatusMarket;
    if (status == StatusMarket && (m_form.focus == FocusPrice || m_form.focus == FocusNone))
        m_form.focus = FocusQuantity;
}

void CPriceEntryController::OnAllOrNoneClicked()
{
    m_rememberedAllOrNone = m_form.allOrNone;
}

void CPriceEntryController::UpdateHiddenEnabling()
{
    m_form.hiddenEditsEnabled = HiddenAllowed() && m_form.hiddenChecked;
}

void CPriceEntryController::OnHiddenClicked()
{
    m_rememberedHidden = m_form.hiddenChecked;
    UpdateHiddenEnabling();
}

bool CPriceEntryController::StoreStatus()
{
    const uint32_t status = SelectedStatus();
    if (status == 0)
        return false;
    CZQRecord& record = GetRecord();
    ETimeInForce tif = TIF_GoodTillCancelled;
    if (status == StatusFillAndKill)
        tif = TIF_FillAndKill;
    else if (status == StatusFillOrKill)
        tif = TIF_FillOrKill;
    else if (status == StatusMarket)
        tif = TIF_MarketOrder;
    else if (m_form.expiryIndex >= 0 && m_form.expiryIndex < static_cast<int>(m_form.expiryTypes.size()))
    {
        const int32_t type = m_form.expiryTypes[static_cast<size_t>(m_form.expiryIndex)].data;
        if (type == TIF_GoodForDay || type == TIF_GoodTillDate)
            tif = static_cast<ETimeInForce>(type);
    }
    record.SetTimeInForce(tif);
    if (!CPriceEntryDlgSupport::AllowsActivationPrice(status))
        record.ClearActivationPrice();
    uint32_t state = status & ~kImmediateMarkers;
    if (state == StatusWithheldStop || state == StatusWithheldTakeProfit)
        state = ZQS_WITHHELD;
    record.SetPriceState(state);
    return true;
}

void CPriceEntryController::FillExpiryTypes(bool initial)
{
    const CZQRecord& record = GetRecord();
    int32_t wanted = record.GetTimeInForce();
    if (m_form.expiryIndex >= 0 && m_form.expiryIndex < static_cast<int>(m_form.expiryTypes.size()))
        wanted = m_form.expiryTypes[static_cast<size_t>(m_form.expiryIndex)].data;
    else if (initial)
    {
        if (record.GetTimeInForce() == TIF_GoodTillDate && record.GetDuration() > 0 && !m_form.absoluteExpiry)
            m_form.expirySeconds = record.GetDuration();
        else if (!m_form.absoluteExpiry)
            m_form.expirySeconds = m_settings.GetPriceExpiryDefaultInsertDuration();
        if (m_form.absoluteExpiry && record.GetTimeInForce() == TIF_GoodTillDate)
        {
            // An update shows the order's expiry; an order that carries only
            // its lifetime (and any new order) the end of that lifetime from
            // now.
            CSystemTime expiry = record.GetExpiryTime();
            const bool hasExpiry = expiry.wYear != 0;
            if ((m_mode != PriceEditUpdate || !hasExpiry) && record.GetDuration() > 0)
            {
                expiry = GetSession().GetSessionTradingDB().GetServerTime();
                expiry += CSystemTimeSpan(0, 0, 0, 0, 0).AddSeconds(static_cast<int32_t>(record.GetDuration()));
            }
            try
            {
                m_form.expiryLocal = CSystemTime::UtcToLocal(expiry);
            }
            catch (const CSystemTime::XBadConversion&)
            {
                // Neither expiry nor lifetime: the control keeps its own.
                m_form.expiryLocal = CSystemTime();
            }
        }
        // A new order takes the type chosen last for the instrument, unless
        // the user's order defaults gave it its type; an update keeps the
        // order's own.
        if ((m_mode == PriceEditAdd || m_mode == PriceEditAddFrom) && !DefaultsGiveTimeInForce())
        {
            const int32_t remembered = GetRememberedExpiryType(record.GetInstLocator());
            if (remembered >= 0)
                wanted = remembered;
        }
    }
    const uint64_t flags = Flags();
    if ((wanted == TIF_GoodForDay && (flags & kAllowGoodForDay) == 0) ||
        (wanted == TIF_GoodTillDate && (flags & kAllowGoodTillDate) == 0))
        wanted = TIF_GoodTillCancelled;
    m_form.expiryTypes = {{Alias(kEntryAliasGoodTillCancelled), TIF_GoodTillCancelled}};
    if ((flags & kAllowGoodForDay) != 0)
        m_form.expiryTypes.push_back({Alias(kEntryAliasGoodForDay), TIF_GoodForDay});
    if ((flags & kAllowGoodTillDate) != 0)
        m_form.expiryTypes.push_back({Alias(kEntryAliasGoodTillDate), TIF_GoodTillDate});
    m_form.expiryIndex = -1;
    for (size_t index = 0; index < m_form.expiryTypes.size(); ++index)
        if (m_form.expiryTypes[index].data == wanted)
            m_form.expiryIndex = static_cast<int>(index);
    UpdateExpiryControls();
}

bool CPriceEntryController::DefaultsGiveTimeInForce() const
{
    return m_defaults && m_defaults->GetOrderDefaults(GetSession(), GetRecord().GetInstLocator(), m_routingBroker)
                             .timeInForce.has_value();
}

void CPriceEntryController::OnExpiryTypeChanged()
{
    StoreStatus();
    UpdateExpiryControls();
}

void CPriceEntryController::UpdateExpiryControls()
{
    const bool goodTillDate = m_form.expiryIndex >= 0 &&
                              m_form.expiryIndex < static_cast<int>(m_form.expiryTypes.size()) &&
                              m_form.expiryTypes[static_cast<size_t>(m_form.expiryIndex)].data == TIF_GoodTillDate &&
                              m_form.expiryTypeEnabled;
    const bool allowed = ExpiryTimeApplies();
    m_form.expiryTimeEnabled = allowed && goodTillDate;
    m_form.durationsShown = allowed && !m_form.absoluteExpiry;
    m_form.durationsEnabled = allowed && goodTillDate && !m_form.absoluteExpiry;
}

bool CPriceEntryController::ExpiryTypeApplies() const
{
    return (CandidateFlags() & (kAllowGoodForDay | kAllowGoodTillDate)) != 0;
}

bool CPriceEntryController::ExpiryTimeApplies() const
{
    return (CandidateFlags() & kAllowGoodTillDate) != 0;
}

std::vector<std::pair<uint32_t, std::wstring>> CPriceEntryController::GetDurations() const
{
    std::vector<std::pair<uint32_t, std::wstring>> durations;
    for (const uint32_t seconds : m_settings.GetPriceExpiryDefaultDurations())
    {
        if (seconds < 1 || seconds > (m_form.absoluteExpiry ? kEntryMaxAbsoluteSeconds : kEntryMaxRelativeSeconds))
            continue;
        const uint32_t hours = seconds / 3600;
        const uint32_t minutes = seconds / 60 % 60;
        wchar_t text[32];
        std::swprintf(text, 32, L"%u:%02u:%02u", hours, minutes, seconds % 60);
        durations.emplace_back(seconds, text);
    }
    return durations;
}

void CPriceEntryController::InitialiseHidden()
{
    const CZQRecord& record = GetRecord();
    if (record.HasPresence(ZQP_HIDDEN_QUANTITY) && record.GetHiddenQuantity() > CQuantity(0))
    {
        m_form.hiddenChecked = true;
        m_rememberedHidden = true;
        m_form.hiddenQuantity = record.GetHiddenQuantity().ToDouble();
        m_form.hiddenDelta = record.GetHiddenPriceDelta().ToDouble();
    }
    else
    {
        m_form.hiddenQuantity = Properties().DefaultQuantity.ToDouble();
        m_form.hiddenDelta = Properties().HiddenQuantityValue.ToDouble();
    }
    if (EngineType() == kFifoEngine)
        m_form.hiddenDelta = 0;
    m_form.hiddenCheckEnabled = HiddenAllowed() && !IsImmediate(SelectedStatus());
    UpdateHiddenEnabling();
}

// Brokers.

void CPriceEntryController::FillBrokers()
{
    m_form.brokers.clear();
    m_form.brokerIndex = -1;
    if (!IsBrokerRoutingMode())
        return;
    COrdoSession& session = GetSession();
    CClientTradingDB& database = session.GetTradingDB();
    const CInstLocator& instrument = GetRecord().GetInstLocator();
    for (const CDealBrokerCompany& broker : ListDealBrokerCompanies(database, instrument))
        m_form.brokers.push_back({broker.name, broker.id});
    const auto rowOf = [this](int32_t broker) {
        for (size_t index = 0; index < m_form.brokers.size(); ++index)
            if (m_form.brokers[index].data == broker)
                return static_cast<int>(index);
        return -1;
    };
    const auto choose = [this](int row, int32_t broker) {
        m_form.brokerIndex = row;
        m_selectedBrokerRow = row;
        m_routingBroker = broker;
    };
    // The record's broker first.
    if (const int row = rowOf(GetRecord().GetBrokerCompanyId()); row >= 0)
        choose(row, GetRecord().GetBrokerCompanyId());
    if (m_mode == PriceEditAdd)
    {
        // A new order goes to the instrument's favourite broker when it can
        // still be used; without one no broker is chosen.
        m_form.brokerIndex = -1;
        m_selectedBrokerRow = -1;
        const auto* account = dynamic_cast<const IFavouritesAccount*>(&session.GetAccount());
        const CFavouriteSelectionManager* selection = account ? FindFavouriteSelection(*account) : nullptr;
        if (account && selection && CFavouriteBrokerController(database, *account).IsFavouriteBrokerUsable(instrument))
        {
            const int32_t favourite = selection->GetBrokers().GetBroker(instrument);
            int row = rowOf(favourite);
            const int32_t fallback = selection->GetBrokers().GetDefaultBroker();
            if (row < 0 && fallback != 0)
                row = rowOf(fallback);
            m_form.brokerIndex = row;
            m_selectedBrokerRow = row;
            m_routingBroker = favourite;
        }
    }
    UpdateTitle();
}

void CPriceEntryController::UpdateTitle()
{
    m_form.title.clear();
    if (!IsGatewayMode())
        return;
    COrdoSession& session = GetSession();
    const CClientTradingDB& database = session.GetTradingDB();
    const CInstLocator& instrument = GetRecord().GetInstLocator();
    std::wstring name;
    if (!database.GetInstCollection().GetLocatorDisplayName(instrument, session.GetServerTime(), name))
        return;
    if (m_routingBroker == database.GetOwnCompanyId())
    {
        m_form.title = name;
        return;
    }
    std::wstring mapping;
    m_form.title = database.HasOstraString(m_routingBroker, instrument, mapping) ? name + L" - " + mapping
                                                                                : std::wstring(L"Mapping not found");
}

void CPriceEntryController::StoreFavouriteBroker()
{
    if (!IsBrokerRoutingMode())
        return;
    auto* account = dynamic_cast<IFavouritesAccount*>(&GetSession().GetAccount());
    if (CFavouriteSelectionManager* selection = account ? FindFavouriteSelection(*account) : nullptr)
        selection->GetBrokers().SetBroker(GetRecord().GetInstLocator(), m_routingBroker);
}

bool CPriceEntryController::OnBrokerChanged(void* parent)
{
    if (m_form.brokerIndex < 0 || m_form.brokerIndex >= static_cast<int>(m_form.brokers.size()))
        return true;
    const int32_t broker = m_form.brokers[static_cast<size_t>(m_form.brokerIndex)].data;
    if (broker == m_routingBroker || !EntryValidBroker(broker))
    {
        m_selectedBrokerRow = m_form.brokerIndex;
        return true;
    }
    if (IsGatewayMode())
    {
        const uint64_t flags = PropertiesOf(broker).PropertyFlags;
        const uint32_t permitted = PropertiesOf(broker).AllowedPriceStates;
        const uint32_t status = SelectedStatus();
        const int32_t expiry = m_form.expiryIndex >= 0 && m_form.expiryIndex < static_cast<int>(m_form.expiryTypes.size())
                                   ? m_form.expiryTypes[static_cast<size_t>(m_form.expiryIndex)].data
                                   : -1;
        bool differs = false;
        bool allOrNone = false;
        if ((expiry == TIF_GoodForDay && (flags & kAllowGoodForDay) == 0) ||
            (expiry == TIF_GoodTillDate && (flags & kAllowGoodTillDate) == 0))
            differs = true;
        if ((status == StatusFillAndKill && !FillAndKillAllowed(flags)) ||
            (status == StatusFillOrKill && !FillOrKillAllowed(flags)) ||
            (status != 0 && ((status & ~kImmediateMarkers) & ~permitted) != 0))
            differs = true;
        if (m_form.allOrNone && (flags & kEnableAllOrNone) == 0)
        {
            if (status == StatusFillOrKill && (flags & kAllowGatewayFillOrKill) != 0)
                m_form.allOrNone = false;
            else
            {
                differs = true;
                allOrNone = true;
            }
        }
        // Terms that do not fit the new broker's formats give way to its
        // defaults, whatever the answer.
        CZQRecord& record = GetRecord();
        const PrcFmt::CDataTypeDefCollection& formats =
            GetSession().GetTradingDB().GetInstrumentProperties().GetTree(broker).GetPriceFormats(
                record.GetInstLocator());
        if (!formats.IsCompatible(record.GetAttributeValues()))
        {
            const int32_t side = record.GetSide();
            record.GetAttributeValuesForChange() = PrcFmt::MakeDefaultAttributeValues(
                formats, static_cast<uint8_t>(side == 1 || side == 2 ? side : 3));
        }
        if (differs &&
            platform::MessageBox(kBrokerConstraints, L"Price Warning",
                                 platform::MB_YESNO | platform::MB_ICONWARNING, parent) != platform::IDYES)
        {
            m_form.brokerIndex = m_selectedBrokerRow;
            return false;
        }
        m_routingBroker = broker;
        m_selectedBrokerRow = m_form.brokerIndex;
        // The controls take the new broker's constraints.
        FillStatuses();
        FillExpiryTypes(false);
        if (allOrNone)
            UpdateAllOrNone();
        UpdateHiddenEnabling();
        UpdateTitle();
        return true;
    }
    m_routingBroker = broker;
    m_selectedBrokerRow = m_form.brokerIndex;
    UpdateTitle();
    return true;
}

// Validation.

bool CPriceEntryController::Refuse(void* parent, const std::wstring& text, const wchar_t* caption, uint32_t icon,
                                   EFocus focus)
{
    platform::MessageBox(text, caption, platform::MB_OK | icon, parent);
    m_form.focus = focus;
    return false;
}

bool CPriceEntryController::ValidateEntry(void* parent)
{
    CZQRecord& record = GetRecord();
    COrdoSession& session = GetSession();
    CClientTradingDB& database = session.GetTradingDB();
    const CInstLocator& instrument = record.GetInstLocator();

    record.SetQuantity(QuantityOf(m_form.quantity.value_or(0)));
    const PriceEntrySide side = GetSideSelection();
    const bool twoWay = side == EntrySideTwoWay;
    const bool priceEmpty = !m_form.price || (twoWay && !m_form.spread);
    const CPrice price = PriceOf(m_form.price.value_or(0));

    // The remembered expiry type of the instrument.
    EntryRememberedExpiryTypes()[instrument] =
        m_form.expiryIndex >= 0 && m_form.expiryIndex < static_cast<int>(m_form.expiryTypes.size())
            ? m_form.expiryTypes[static_cast<size_t>(m_form.expiryIndex)].data
            : -1;

    if (!StoreStatus())
        return Refuse(parent, L"You have not selected a valid " + Alias(kEntryAliasStatus), kIncorrectEntry,
                      platform::MB_ICONERROR, FocusStatus);
    if (side == EntrySideNone)
        return Refuse(parent, L"Please select " + Alias(kEntryAliasBid) + L" or " + Alias(kEntryAliasAsk), L"Warning",
                      platform::MB_ICONWARNING, FocusNone);
    const bool market = record.GetTimeInForce() == TIF_MarketOrder;
    if (twoWay)
        record.SetSide(EntrySideTwoWay);
    else if (market)
    {
        record.SetSide(side);
        record.ClearPresence(ZQP_PRICE);
    }
    else
        record.SetBidAskPrice(side, price);
    if (priceEmpty && !market)
    {
        return Refuse(parent, L"Please enter a " + platform::ToLower(Alias(kEntryAliasPrice)), L"Warning", platform::MB_ICONWARNING, FocusPrice);
    }
    record.SetControlFlag(ZQQ_ALLORNONE, m_form.allOrNone);

    // Company and trader of a broker user.
    if (IsBrokerUser())
    {
        if (!m_form.selectionValid)
            return Refuse(parent, m_form.selectionMessage, L"Warning", platform::MB_ICONWARNING, FocusCompany);
        record.SetCompanyId(m_form.companyId);
        record.SetPriceOwnerId(m_form.traderId);
        if (m_form.selectionBroker)
        {
            if (!EntryValidBroker(*m_form.selectionBroker))
                return Refuse(parent, kSelectBroker, L"Error", platform::MB_ICONERROR, FocusCompany);
            record.SetBrokerCompanyId(*m_form.selectionBroker);
        }
    }

    // Hidden quantity, for the broker that carries the order.
    const bool routing = IsBrokerRoutingMode();
    int32_t hiddenBroker = m_routingBroker;
    if (routing && m_form.brokerIndex >= 0 && m_form.brokerIndex < static_cast<int>(m_form.brokers.size()))
        hiddenBroker = m_form.brokers[static_cast<size_t>(m_form.brokerIndex)].data;
    if ((PropertiesOf(hiddenBroker).PropertyFlags & kEnableHiddenQuantity) != 0)
    {
        if (m_form.hiddenChecked)
        {
            // Hidden and visible quantities to the quantity decimals, the
            // delta to the price decimals: what is checked is what is sent.
            const CQuantity hidden = QuantityOf(m_form.hiddenQuantity.value_or(0));
            const CPrice delta = PriceOf(m_form.hiddenDelta.value_or(0));
            std::wstring message;
            if (!CheckHiddenQuantityMultiple(database, instrument, hiddenBroker, hidden, message))
                return Refuse(parent, message, L"Error", platform::MB_ICONERROR, FocusHiddenQuantity);
            if (!CheckHiddenPriceDeltaMultiple(database, instrument, hiddenBroker, delta, message))
                return Refuse(parent, message, L"Error", platform::MB_ICONERROR, FocusHiddenDelta);
            record.SetHiddenQuantity(QuantityOf(m_form.quantity.value_or(0)), hidden, delta);
        }
        else
            record.ClearHiddenQuantity();
    }
    if (routing)
    {
        if (m_form.brokerIndex < 0 || m_form.brokerIndex >= static_cast<int>(m_form.brokers.size()))
            return Refuse(parent, kSelectBroker, L"Error", platform::MB_ICONERROR, FocusBroker);
        record.SetBrokerCompanyId(m_form.brokers[static_cast<size_t>(m_form.brokerIndex)].data);
    }

    // Expiry.
    if (record.GetTimeInForce() == TIF_GoodTillDate)
    {
        const bool keep = m_mode == PriceEditUpdate && !EntryAllowed() && (Flags() & kAllowGoodTillDate) != 0;
        if (!keep)
        {
            if (m_form.absoluteExpiry)
            {
                CSystemTime expiry;
                try
                {
                    expiry = CSystemTime::LocalToUtc(m_form.expiryLocal);
                }
                catch (const std::exception&)
                {
                    return Refuse(parent, kExpiryRefused, L"Warning", platform::MB_ICONWARNING, FocusExpiry);
                }
                // No later than the expiry control allows: a lifetime that
                // fits the record's seconds.
                if (EntrySecondsBetween(expiry, m_expiryBase) > static_cast<int64_t>(kEntryMaxAbsoluteSeconds))
                    return Refuse(parent, kExpiryRefused, L"Warning", platform::MB_ICONWARNING, FocusExpiry);
                record.SetExpiryTime(expiry);
                record.SetDuration(0);
                const int64_t seconds =
                    EntrySecondsBetween(expiry, GetSession().GetSessionTradingDB().GetServerTime());
                record.SetDuration(seconds > 0 ? static_cast<uint32_t>(seconds) : 0);
            }
            else
            {
                if (m_form.expirySeconds < 1 || m_form.expirySeconds > kEntryMaxRelativeSeconds)
                    return Refuse(parent, kExpiryRefused, L"Warning", platform::MB_ICONWARNING, FocusExpiry);
                record.SetDuration(m_form.expirySeconds);
            }
        }
    }

    // Activation price.
    const uint32_t status = SelectedStatus();
    // A missing activation price moves the focus to its edit; a refused one
    // leaves the focus where it is.
    const CPriceEntryDlgSupport::CActivationPriceCheck activationCheck =
        CPriceEntryDlgSupport::CheckActivationPrice(status, !m_form.activation);
    if (!activationCheck.passed)
        return Refuse(parent, activationCheck.warning, L"Warning", platform::MB_ICONWARNING,
                      activationCheck.focusActivationPrice ? FocusActivation : FocusNone);
    if (!m_form.activation)
        record.ClearActivationPrice();
    else
    {
        const CPrice activation = PriceOf(*m_form.activation);
        if (status == StatusStopOrder || status == StatusWithheldStop)
            record.SetStopActivationPrice(side == EntrySideSecond ? kAskSide : kBidSide, activation);
        else
            record.SetTakeProfitActivationPrice(side == EntrySideSecond ? activation : -activation);
        // Firm with a stop activation price is a stop order, and so on.
        StoreStatus();
    }

    // Trading account.
    if (database.CanUseTradingAccounts())
    {
        const int32_t account = m_form.account.value_or(0);
        if (account < 1 && m_settings.GetForceValidAccountForOrder())
            return Refuse(parent, kSelectAccount, L"Warning", platform::MB_ICONWARNING, FocusAccount);
        if (m_form.account)
            record.SetAccountId(*m_form.account);
    }

    if (const auto* flag = dynamic_cast<const CGoodForSessionFlag*>(
            record.FindMember(ZQRecordMemberTypes::GoodForSessionFlag)))
        const_cast<CGoodForSessionFlag*>(flag)->SetValue(m_form.goodForSession);

    // Attributes: the formats' defaults for the side when none are shown.
    const PrcFmt::CDataTypeDefCollection& formats = Formats();
    if (!HasVisibleField(formats))
        record.GetAttributeValuesForChange() =
            PrcFmt::MakeDefaultAttributeValues(formats, static_cast<uint8_t>(side == EntrySideSecond ? 2 : 1));
    return true;
}

bool CPriceEntryController::GetTwoWayPrices(CPrice& bid, CPrice& offer) const
{
    if (!m_form.price || !m_form.spread)
        return false;
    bid = PriceOf(*m_form.price);
    offer = bid + PriceOf(*m_form.spread);
    return true;
}

CPriceEntryController::EFocus CPriceEntryController::FocusForFailure(int32_t code)
{
    switch (code)
    {
    case 4:
    case 5:
    case 12:
    case 36:
        return FocusPrice;
    case 6:
    case 7:
        return FocusQuantity;
    default:
        return FocusNone;
    }
}

int32_t CPriceEntryController::GetRememberedExpiryType(const CInstLocator& instrument)
{
    const auto found = EntryRememberedExpiryTypes().find(instrument);
    return found == EntryRememberedExpiryTypes().end() ? -1 : found->second;
}

void CPriceEntryController::ClearRememberedExpiryTypes()
{
    EntryRememberedExpiryTypes().clear();
}
