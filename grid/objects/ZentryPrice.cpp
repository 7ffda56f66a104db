#include "grid/objects/ZentryPrice.h"

#include "grid/objects/PriceEntryTools.h"
#include "grid/objects/PriceMenu.h"
#include "packages/EngineInstanceRecord.h"
#include "platform/windowing/Prompter.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DefaultAttributeValues.h"
#include "records/UserId.h"
#include "session/OrdoSession.h"
#include "session/SessionSettings.h"
#include "session/SessionTradingDB.h"
#include "session/UserInterfaceHooks.h"
#include "settings/GeneralSettings.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/tradingdb/PermissionsMgr.h"

using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::CSessionMenu;
using Zentry::ServerConnection::ISessionTradingDB;

namespace
{
// Property flags of the defaults.
constexpr uint64_t kDefaultFirm = 0x1;
constexpr uint64_t kDefaultIndicative = 0x2;
constexpr uint64_t kDefaultReference = 0x4;
constexpr uint64_t kDefaultStopOrder = 0x10;
constexpr uint64_t kDefaultTakeProfit = 0x20;
constexpr uint64_t kDefaultAllOrNone = 0x200004;
// The owner and company permission of firm prices.
constexpr uint32_t kFirmOwnerPermission = 0x4;
// The waivers of the usual tradable test: the counterparty agreement.
constexpr uint32_t kUsualWaivers = 0x4;
// The state values below the marker bits.
constexpr uint32_t kStateValues = 0xFFFFFF;
}

CZentryPrice::CZentryPrice(const CZQRecord& record, COrdoSession& session, IPriceEntryTools& tools,
                           const CGeneralSettings& settings)
    : CFrontEndPrice(record, session), m_tools(tools), m_settings(settings)
{
}

CZentryPrice::CZentryPrice(const CInstLocator& instrument, int32_t side, COrdoSession& session,
                           IPriceEntryTools& tools, const CGeneralSettings& settings)
    : CFrontEndPrice(instrument, side, session), m_tools(tools), m_settings(settings)
{
}

CZentryPrice::~CZentryPrice() = default;

bool CZentryPrice::HasExtendedFlags(uint32_t mask) const
{
    const CZQRecord& record = GetRecord();
    return GetSession().GetSessionTradingDB().HasExtendedPropertyFlags(record.GetInstLocator(),
                                                                       record.GetBrokerCompanyId(), mask);
}

bool CZentryPrice::IsAutoMatchingEngine() const
{
    int32_t type = 0;
    return GetSession().GetEngineType(GetRecord().GetInstLocator(), type) &&
           (type == CEngineInstanceRecord::AutoMatchingEngine || type == CEngineInstanceRecord::PricePriorityFifoEngine);
}

void CZentryPrice::PrepareNewPrice()
{
    COrdoSession& session = GetSession();
    const ISessionTradingDB& database = session.GetSessionTradingDB();
    CZQRecord& record = GetRecord();
    const CEngineInstanceRecord* engine = database.FindEngineInstance(record.GetInstLocator());
    record.SetPriceLocator(CPriceLocator(engine ? engine->GetEngineId() : CEngineId(), COrderId()));
    record.ForgetOrder();

    record.SetActionUserId(database.GetUserId());
    if (session.IsBrokerUser())
    {
        const CUserId focus = session.GetTraderInFocus();
        record.SetPriceOwnerId(focus.UserId());
        record.SetCompanyId(focus.CompanyId());
        int32_t broker = database.GetUserCompanyId();
        int32_t account = 0;
        if (m_tools.GetDefaultBrokerAccount(session, record.GetInstLocator(), broker, account))
            record.SetBrokerCompanyId(broker);
        else
            record.SetBrokerCompanyId(database.GetUserCompanyId());
        record.SetAccountId(0);
        record.ClearPresence(ZQP_ACCOUNT_ID);
    }
    else
    {
        record.SetPriceOwnerId(database.GetUserId());
        record.SetCompanyId(database.GetUserCompanyId());
    }
}

bool CZentryPrice::Edit(int32_t kind, void* parent, const void* context)
{
    if (!IsActionAllowed(kind))
        return false;
    switch (kind)
    {
    case PriceActionInsert:
        PrepareNewPrice();
        ApplyDefaults(true);
        return m_tools.RunPriceEntryDialog(IPriceEntryTools::EntryAdd, *this, parent, context);
    case PriceActionUpdate:
        return m_tools.RunPriceEntryDialog(IPriceEntryTools::EntryUpdate, *this, parent, context);
    case PriceActionDelete:
        return Submit(PriceActionDelete, parent);
    case PriceActionInsertFrom:
        PrepareNewPrice();
        if (!GetSession().GetSettings().GetUseUserDefaultsOnJoinTheMarket())
            GetRecord().SetPriceState(GetDefaultPriceState());
        return m_tools.RunPriceEntryDialog(IPriceEntryTools::EntryAddFromOrder, *this, parent, context);
    default:
        return false;
    }
}

bool CZentryPrice::AddFrom(void* parent, const CZQRecord& prefill)
{
    if (!IsActionAllowed(PriceActionInsertFrom))
        return false;
    GetRecord() = prefill;
    PrepareNewPrice();
    return m_tools.RunPriceEntryDialog(IPriceEntryTools::EntryAddFromOrder, *this, parent, nullptr);
}

bool CZentryPrice::Firm(void* parent)
{
    const CZQRecord& record = GetRecord();
    if (record.IsWithheld() && record.HasStopActivationPrice())
        return ChangeState(ZQS_STOP_ORDER, parent);
    if (record.IsWithheld() && record.IsTakeProfit())
        return ChangeState(ZQS_TAKE_PROFIT_ORDER, parent);
    if (record.HasStateIn(ZQS_FIRM | ZQS_STOP_ORDER | ZQS_TAKE_PROFIT_ORDER))
        return false;
    return ChangeState(ZQS_FIRM, parent);
}

bool CZentryPrice::Withhold(void* parent)
{
    return !GetRecord().IsWithheld() && ChangeState(ZQS_WITHHELD, parent);
}

bool CZentryPrice::MakeIndicative(void* parent)
{
    if (GetRecord().IsIndicative() || !HasExtendedFlags(InstrumentExtendedFlags::kAllowsIndicative))
        return false;
    return ChangeState(ZQS_INDICATIVE, parent);
}

bool CZentryPrice::ChangeState(uint32_t state, void* parent)
{
    const ISessionTradingDB& database = GetSession().GetSessionTradingDB();
    CZQRecord& record = GetRecord();
    if (!CanAmendPrice(record, database))
    {
        if (state != ZQS_WITHHELD)
            return false;
        if (!CanAmendPriceVolume(record, database))
        {
            if (parent && database.InstrumentStateAllows(record.GetInstLocator(), StateDisallowOrderWithdrawal))
                platform::MessageBox(kWithdrawalRefused, L"Error", platform::MB_OK | platform::MB_ICONERROR, parent);
            return false;
        }
    }
    // The markers (pending deletion, implied) stay; the state value changes.
    record.SetState((record.GetState() & ~kStateValues) | state);
    if (record.GetTimeInForce() == TIF_GoodTillDate && record.GetDuration() == 0)
        record.SetDuration(m_settings.GetPriceExpiryDefaultInsertDuration());
    return Submit(PriceActionUpdate, parent);
}

uint32_t CZentryPrice::GetDefaultPriceState() const
{
    COrdoSession& session = GetSession();
    const ISessionTradingDB& database = session.GetSessionTradingDB();
    const CZQRecord& record = GetRecord();
    const CInstLocator& instrument = record.GetInstLocator();
    const bool firmAllowed = database.HasInstrumentPermission(instrument, InstrumentPermission::kFirmPrices) &&
                             database.HasPropertyControlFlags(instrument, kDefaultFirm) && [&] {
                                 const CPermissionsMgr& permissions = session.GetTradingDB().GetPermissions();
                                 return permissions.HasUserPermission(record.GetPriceOwnerId(), kFirmOwnerPermission) &&
                                        permissions.HasCompanyPermission(record.GetCompanyId(), 1,
                                                                         kFirmOwnerPermission);
                             }();
    if (firmAllowed)
    {
        if (record.HasStopActivationPrice())
            return ZQS_STOP_ORDER;
        if (record.IsTakeProfit())
            return ZQS_TAKE_PROFIT_ORDER;
        return ZQS_FIRM;
    }
    if (database.HasPropertyControlFlags(instrument, kDefaultIndicative))
        return ZQS_INDICATIVE;
    if (database.HasPropertyControlFlags(instrument, kDefaultStopOrder))
        return ZQS_STOP_ORDER;
    if (database.HasPropertyControlFlags(instrument, kDefaultTakeProfit))
        return ZQS_TAKE_PROFIT_ORDER;
    if (database.HasPropertyControlFlags(instrument, kDefaultReference) && session.IsBrokerUser())
        return ZQS_REFERENCE;
    return ZQS_WITHHELD;
}

void CZentryPrice::ApplyDefaults(bool withAccount)
{
    COrdoSession& session = GetSession();
    CZQRecord& record = GetRecord();
    const CInstLocator& instrument = record.GetInstLocator();
    if (session.IsTraderUser() && withAccount)
    {
        int32_t broker = 0;
        int32_t account = 0;
        if (m_tools.GetDefaultBrokerAccount(session, instrument, broker, account))
        {
            record.SetBrokerCompanyId(broker);
            if (account > 0)
                record.SetAccountId(account);
        }
    }

    const CInstrumentPropertiesTree& properties =
        session.GetTradingDB().GetInstrumentProperties().GetTree(record.GetBrokerCompanyId());
    record.SetQuantity(properties.GetDefaultQuantity(instrument, true));
    record.SetControlFlag(ZQQ_ALLORNONE, (properties.GetPropertyFlags(instrument) & kDefaultAllOrNone) != 0);
    record.SetPriceState(GetDefaultPriceState());
    const int32_t side = record.GetSide();
    record.GetAttributeValuesForChange() = PrcFmt::MakeDefaultAttributeValues(
        properties.GetPriceFormats(instrument), static_cast<uint8_t>(side == kAskSide ? 2 : 1));
    m_tools.ApplyOrderDefaults(record, session);
}

bool CZentryPrice::SanityCheck(int32_t kind, const void* context)
{
    if (kind != PriceActionInsert && kind != PriceActionUpdate && kind != PriceActionInsertFrom)
        return m_lastSanityCheck = true;
    m_lastSanityCheck = m_tools.RunSanityCheck(GetRecord(), GetSession(), IsAutoMatchingEngine(), context);
    return m_lastSanityCheck;
}

bool CZentryPrice::EditDealVolume(void* parent)
{
    if (GetRecord().GetPriceLocator().GetOrderId() == COrderId())
        return false;
    return m_tools.RunDealVolumeDialog(*this, parent);
}

bool CZentryPrice::Submit(int32_t kind, void* parent)
{
    std::wstring information;
    return Submit(kind, parent, information);
}

bool CZentryPrice::Submit(int32_t kind, void* parent, std::wstring& information)
{
    information.clear();
    if (!SanityCheck(kind, nullptr))
        return false;
    Zentry::CWaitCursor cursor(GetSession().GetUserInterface());
    std::wstring message;
    const bool submitted = CFrontEndPrice::Submit(kind, message);
    if (!submitted && !message.empty())
        platform::MessageBox(message, kSubmitFailedCaption, platform::MB_OK | platform::MB_ICONERROR, parent);
    if (submitted)
        information = message;
    return submitted;
}

bool CZentryPrice::RequestState(uint32_t state, void* parent)
{
    switch (state)
    {
    case ZQS_FIRM:
        return Firm(parent);
    case ZQS_WITHHELD:
        return Withhold(parent);
    case ZQS_INDICATIVE:
        return MakeIndicative(parent);
    default:
        return ChangeState(state, parent);
    }
}

bool CZentryPrice::CanReinstate() const
{
    return GetRecord().IsTakeProfit();
}

bool CZentryPrice::InstrumentAllowsState(uint32_t state) const
{
    return state != ZQS_INDICATIVE || HasExtendedFlags(InstrumentExtendedFlags::kAllowsIndicative);
}

void CZentryPrice::AddMenuItems(CSessionMenu& menu, bool shortForm)
{
    AddPriceMenuItems(GetRecord(), GetSession(), menu, shortForm, m_settings);
}

void CZentryPrice::AddCellMenuItems(CSessionMenu& menu, bool reduced)
{
    AddInstrumentMenuItems(GetRecord().GetInstLocator(), GetSession(), menu, reduced);
}

bool CZentryPrice::IsTradable(bool withWaivers) const
{
    return withWaivers ? GetRecord().IsTradable(kUsualWaivers) : IsPriceTradable(GetRecord());
}
