#include "grid/objects/FrontEndPrice.h"

#include "actions/FillActionDropped.h"

#include "actions/MultiActionRecord.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceResult.h"
#include "actions/PriceUpdAction.h"
#include "foundation/SystemTimeSpan.h"
#include "foundation/ValueText.h"
#include "packages/EngineInstanceRecord.h"
#include "packages/OrderStateName.h"
#include "platform/windowing/Prompter.h"
#include "records/ActionTarget.h"
#include "records/CalculatedZqRecord.h"
#include "records/GoodForSessionFlag.h"
#include "records/GoodForSessionName.h"
#include "records/DynamicExceptions.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "settings/GeneralSettings.h"

using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::ISessionTradingDB;

namespace
{
// The presence bit of the performed-by user id.
constexpr uint32_t kPerformedByPresent = ZQP_ACTION_USER_ID;
// Server versions from which a withheld good-till-date price keeps its
// validity.
constexpr uint32_t kKeptValidityVersion = 0x08030002;
constexpr uint32_t kSecondsPerDay = 86400;
// Alias fields of the order type labels.
constexpr int32_t kGoodTillCancelledAlias = 35;
constexpr int32_t kFillOrKillAlias = 36;
constexpr int32_t kFillAndKillAlias = 37;
constexpr int32_t kGoodForDayAlias = 38;
constexpr int32_t kGoodTillDateAlias = 39;
constexpr int32_t kMarketOrderAlias = 66;

bool IsBrokerType(uint8_t type)
{
    return type == ISessionTradingDB::CompanyBroker || type == ISessionTradingDB::CompanySystemAdministrator;
}

bool IsTraderType(uint8_t type)
{
    return type == ISessionTradingDB::CompanyTrader || type == ISessionTradingDB::CompanyTraderReadOnly;
}

bool HasRight(const CZQRecord& record, uint32_t bit)
{
    return (record.GetPermittedActions() & bit) != 0;
}

// The instrument's state does not stop a trader's amendments: the price is
// withheld (where that counts), the state does not disallow withdrawal, or
// the user is a broker user.
bool StateAllowsAmendment(const CZQRecord& record, const ISessionTradingDB& database, bool withheldCounts)
{
    return (withheldCounts && record.IsWithheld()) ||
           !database.InstrumentStateAllows(record.GetInstLocator(), StateDisallowOrderWithdrawal) ||
           IsBrokerType(database.GetCompanyType());
}

bool IsLater(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return SystemTimeToUInt64(a) > SystemTimeToUInt64(b);
}

void ShowError(const std::wstring& text)
{
    platform::MessageBox(text, L"Error", platform::MB_OK | platform::MB_ICONERROR | platform::MB_TASKMODAL);
}
}

bool UserMayActOnPrice(const CZQRecord& record, const ISessionTradingDB& database)
{
    const uint8_t type = database.GetCompanyType();
    return IsBrokerType(type) || (IsTraderType(type) && (record.GetState() & ZQS_REFERENCE) == 0);
}

bool CanAmendPriceIgnoringState(const CZQRecord& record, const ISessionTradingDB& database)
{
    return !record.IsImplied() && !record.IsDeletePending() && UserMayActOnPrice(record, database) &&
           HasRight(record, PriceRightUpdateDelete);
}

bool CanAmendPriceVolumeIgnoringState(const CZQRecord& record, const ISessionTradingDB& database)
{
    return !record.IsImplied() && !record.IsDeletePending() && UserMayActOnPrice(record, database) &&
           HasRight(record, PriceRightVolumeUpdate);
}

bool CanDeletePriceIgnoringState(const CZQRecord& record, const ISessionTradingDB& database)
{
    return !DuviZode::IsLocallyCalculatedPrice(record) && !record.IsDeletePending() &&
           UserMayActOnPrice(record, database) && HasRight(record, PriceRightUpdateDelete);
}

bool CanChangePriceState(const CZQRecord& record, const ISessionTradingDB& database)
{
    return !record.IsImplied() && !record.IsDeletePending() && UserMayActOnPrice(record, database) &&
           HasRight(record, PriceRightStateChange);
}

bool CanAmendPrice(const CZQRecord& record, const ISessionTradingDB& database)
{
    return CanAmendPriceIgnoringState(record, database) && StateAllowsAmendment(record, database, true);
}

bool CanDeletePrice(const CZQRecord& record, const ISessionTradingDB& database)
{
    return CanDeletePriceIgnoringState(record, database) && StateAllowsAmendment(record, database, true);
}

bool CanAmendPriceVolume(const CZQRecord& record, const ISessionTradingDB& database)
{
    return CanAmendPriceVolumeIgnoringState(record, database) && StateAllowsAmendment(record, database, false);
}

bool IsPriceTradable(const CZQRecord& record)
{
    return record.IsTradable(0);
}

bool IsInstrumentActionAllowed(const ISessionTradingDB& database, const CZQRecord& record)
{
    return database.InstrumentStateAllows(record.GetInstLocator(), StateAllowTrading);
}

bool IsKind5EnginePrice(const ISessionTradingDB& database, const CPriceLocator& price)
{
    const CEngineInstanceRecord* engine = database.FindEngineInstanceById(price.GetEngineId().Get());
    return engine && engine->GetEngineType() == CEngineInstanceRecord::PriceFeedEngine;
}

bool ComparePriceValidity(const CZQRecord& a, const CZQRecord& b)
{
    if (a.GetTimeInForce() == TIF_GoodTillDate && b.GetTimeInForce() == TIF_GoodTillDate)
        return SystemTimeToUInt64(a.GetExpiryTime()) < SystemTimeToUInt64(b.GetExpiryTime());
    return a.GetTimeInForce() < b.GetTimeInForce();
}

bool IsExpiryShownAbsolute(const CZQRecord& record, const ISessionTradingDB& database,
                           const CGeneralSettings& settings)
{
    if (settings.GetGoodTillDateIsAbsolute())
        return true;
    const ETimeInForce type = record.GetTimeInForce();
    if (type != TIF_GoodForDay && type != TIF_GoodTillDate)
        return false;
    return SecondsBetween(record.GetExpiryTime(), database.GetServerTime()) >= kSecondsPerDay;
}

void GetPriceValidityText(std::wstring& text, const CZQRecord& record, const ISessionTradingDB& database,
                          const CGeneralSettings& settings, bool showRemaining)
{
    text.clear();
    const uint32_t instrument = record.GetInstLocator().GetInstrumentId();
    switch (record.GetTimeInForce())
    {
    case TIF_GoodTillCancelled:
        if (HasRight(record, PriceRightHistory))
            text = database.GetInstrumentAlias(instrument, kGoodTillCancelledAlias);
        return;
    case TIF_FillOrKill:
        text = database.GetInstrumentAlias(instrument, kFillOrKillAlias);
        return;
    case TIF_FillAndKill:
        text = database.GetInstrumentAlias(instrument, kFillAndKillAlias);
        return;
    case TIF_GoodForDay:
        text = database.GetInstrumentAlias(instrument, kGoodForDayAlias);
        return;
    case TIF_MarketOrder:
        text = database.GetInstrumentAlias(instrument, kMarketOrderAlias);
        return;
    case TIF_GoodTillDate:
        break;
    default:
        return;
    }

    std::wstring detail;
    const CSystemTime& expiry = record.GetExpiryTime();
    if (record.IsWithheld() && database.GetServerVersionWord() >= kKeptValidityVersion)
    {
        if (IsExpiryShownAbsolute(record, database, settings))
            FormatDateTimeWithLocale(expiry, detail);
        else
        {
            const uint32_t seconds =
                record.GetDuration() != 0 ? record.GetDuration() : settings.GetPriceExpiryDefaultInsertDuration();
            detail = CSystemTimeSpan(static_cast<int32_t>(seconds / kSecondsPerDay),
                                     static_cast<int16_t>(seconds % kSecondsPerDay / 3600),
                                     static_cast<int16_t>(seconds % 3600 / 60), static_cast<int16_t>(seconds % 60), 0)
                         .ToText();
        }
    }
    else if (showRemaining)
    {
        const CSystemTime now = database.GetServerTime();
        if (!IsLater(expiry, now))
            detail = L"expired";
        else
        {
            SYSTEMTIME localExpiry;
            SYSTEMTIME localNow;
            if (UtcToLocalSystemTime(expiry, localExpiry) && UtcToLocalSystemTime(now, localNow))
                DescribeTimeDistance(localExpiry, localNow, detail);
            else
                DescribeTimeDistance(expiry, now, detail);
        }
    }
    else
        FormatDateTimeWithLocale(expiry, detail);
    text = database.GetInstrumentAlias(instrument, kGoodTillDateAlias) + L" (" + detail + L")";
}

CFrontEndPrice::CFrontEndPrice(const CZQRecord& source, COrdoSession& session)
    : m_record(source.Clone()), m_session(session)
{
    Initialise();
}

CFrontEndPrice::CFrontEndPrice(const CInstLocator& instrument, int32_t side, COrdoSession& session)
    : m_session(session)
{
    if (side == kBidSide || side == kAskSide)
        m_record = std::make_unique<CZQRecord>(instrument, side);
    else
    {
        m_record = std::make_unique<CZQRecord>();
        m_record->SetInstLocator(instrument);
    }
    Initialise();
}

CFrontEndPrice::~CFrontEndPrice() = default;

void CFrontEndPrice::Initialise()
{
    const ISessionTradingDB& database = m_session.GetSessionTradingDB();
    m_record->SetActionUserId(database.GetUserId());
    m_record->SetPresence(kPerformedByPresent);
    m_record->SetControlFlag(ZQQ_QTY_NOT_VALID | ZQQ_PRICE_NOT_VALID, false);
    m_statusText = database.GetInstrumentStatusText(m_record->GetInstLocator());
}

bool CFrontEndPrice::IsActionAllowed(int32_t kind) const
{
    const ISessionTradingDB& database = m_session.GetSessionTradingDB();
    switch (kind)
    {
    case PriceActionUpdate:
        if (CanAmendPrice(*m_record, database) || CanAmendPriceVolume(*m_record, database))
            return true;
        if (CanAmendPriceIgnoringState(*m_record, database) || CanAmendPriceVolumeIgnoringState(*m_record, database))
            ShowError(kUpdateRefused);
        return false;
    case PriceActionDelete:
        if (CanDeletePrice(*m_record, database))
            return true;
        if (CanDeletePriceIgnoringState(*m_record, database))
            ShowError(kDeleteRefused);
        return false;
    case PriceActionInsert:
    case PriceActionInsertFrom:
        return database.HasInstrumentPermission(m_record->GetInstLocator(), 0x2);
    default:
        return false;
    }
}

bool CFrontEndPrice::Submit(int32_t kind, std::wstring& message)
{
    m_message.clear();
    bool sent = false;
    if (m_session.IsRetired())
        m_message = COrdoSession::kDisconnectedText;
    else if (kind >= 0 && kind <= PriceActionInsertFrom && IsActionAllowed(kind))
    {
        if (kind == PriceActionUpdate)
            sent = SendUpdate();
        else if (kind == PriceActionDelete)
            sent = SendDelete();
        else
            sent = SendInsert();
    }
    message = m_message;
    return sent;
}

bool CFrontEndPrice::SubmitTwoWay(const CZQRecord::CPrice& bid, const CZQRecord::CPrice& ask, std::wstring& message)
{
    m_message.clear();
    if (m_session.IsRetired())
    {
        message = COrdoSession::kDisconnectedText;
        return false;
    }
    const bool sent = IsActionAllowed(PriceActionInsert) && SendTwoWay(bid, ask);
    message = m_message;
    return sent;
}

template <typename Action> void CFrontEndPrice::ApplyGoodForSession(Action& action) const
{
    const auto* flag =
        static_cast<const CGoodForSessionFlag*>(m_record->FindMember(ZQRecordMemberTypes::GoodForSessionFlag));
    auto* name = static_cast<CGoodForSessionName*>(action.GetMember(ActionMemberTypes::GoodForSessionName));
    if (!flag || !name)
        throw DynamicStructures::XMemberNotPresent();
    if (flag->GetValue())
        name->Value = m_statusText;
}

bool CFrontEndPrice::SendInsert()
{
    auto action = std::make_unique<CPriceInsAction>(m_record->Clone(), OrderTrackingTypes::OrderInserted);
    ApplyGoodForSession(*action);
    return SendAction(std::move(action));
}

bool CFrontEndPrice::SendUpdate()
{
    std::unique_ptr<CZQRecord> clone = m_record->Clone();
    clone->SetActionUserId(m_session.GetSessionTradingDB().GetUserId());
    clone->SetPresence(kPerformedByPresent);
    auto action = std::make_unique<CPriceUpdAction>(m_record->GetPriceLocator(), std::move(clone), 2);
    ApplyGoodForSession(*action);
    return SendAction(std::move(action));
}

bool CFrontEndPrice::SendDelete()
{
    const ISessionTradingDB& database = m_session.GetSessionTradingDB();
    CActionTarget instructedBy;
    if (IsBrokerType(database.GetCompanyType()))
        instructedBy = CActionTarget(m_record->GetCompanyId(), m_record->GetPriceOwnerId(), database.GetUserId(),
                                     m_record->GetBrokerCompanyId(), 0);
    else
        instructedBy = CActionTarget(database.GetUserCompanyId(), database.GetUserId(), database.GetUserId(),
                                     m_record->GetBrokerCompanyId(), 0);
    return SendAction(std::make_unique<CPriceDelAction>(m_record->GetPriceLocator(), instructedBy,
                                                        CSystemTime::Now(), kCancelledCode));
}

bool CFrontEndPrice::SendTwoWay(const CZQRecord::CPrice& bid, const CZQRecord::CPrice& ask)
{
    auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    m_record->SetSide(kBidSide);
    m_record->SetBidAskPrice(kBidSide, bid);
    package->AddAction(std::make_unique<CPriceInsAction>(m_record->Clone(), OrderTrackingTypes::OrderInserted));
    m_record->SetSide(kAskSide);
    m_record->SetBidAskPrice(kAskSide, ask);
    package->AddAction(std::make_unique<CPriceInsAction>(m_record->Clone(), OrderTrackingTypes::OrderInserted));
    return ExecutePackage(std::move(package));
}

bool CFrontEndPrice::SendAction(std::unique_ptr<CoreActionTypes::CBaseAction> action)
{
    auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    package->AddAction(std::move(action));
    return ExecutePackage(std::move(package));
}

bool CFrontEndPrice::Execute(boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord> package, std::wstring& text,
                             boost::intrusive_ptr<CMultiActionResults>& results, int32_t& status)
{
    return m_session.ExecuteActions(std::move(package), text, results, status);
}

bool CFrontEndPrice::ExecutePackage(boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord> package)
{
    std::wstring text;
    boost::intrusive_ptr<CMultiActionResults> results;
    int32_t status = COrdoSession::ExecutionServerError;
    const bool reached = Execute(std::move(package), text, results, status);
    if (!reached)
    {
        m_message = status == COrdoSession::ExecutionObstructedByAuction ? text : std::wstring(kUnreachable);
        return false;
    }
    if (status == COrdoSession::ExecutionSucceeded)
    {
        // The server executed the package, but an order that only trades on
        // arrival may have been dropped: that is no success for the user.
        bool dropped = false;
        if (results)
            for (const CMultiActionResult& result : results->GetRecords())
                if (const auto* price = dynamic_cast<const CPriceResult*>(result.GetData()))
                {
                    if (!m_message.empty())
                        m_message += L"\n";
                    m_message += price->GetText();
                    dropped = dropped || dynamic_cast<const CFillActionDropped*>(price) != nullptr;
                }
        return !dropped;
    }
    m_message = !text.empty() ? text
                : status == COrdoSession::ExecutionFailed ? std::wstring(kExecutionFailed)
                                                           : std::wstring(kServerError);
    return false;
}
