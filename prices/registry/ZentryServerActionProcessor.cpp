#include "prices/registry/ZentryServerActionProcessor.h"

#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceMatcher.h"
#include "actions/PriceUpdAction.h"
#include "packages/CompanyRecord.h"
#include "packages/EngineInstanceRecord.h"
#include "packages/InstrumentPropertiesCommand.h"
#include "packages/InstrumentPropertiesDeltaCommand.h"
#include "packages/ServerInterestFields.h"
#include "packages/StaticDataLists.h"
#include "packages/TradingStaticDataLists.h"
#include "packages/UserRecord.h"
#include "packages/UserSettings.h"
#include "prices/registry/ClientInstLocSubscriptions.h"
#include "prices/registry/ZQRecordReg.h"
#include "records/CalculatedZqRecord.h"
#include "records/ZQRecord.h"
#include "session/ClientPackageStorage.h"
#include "session/OrdoSession.h"
#include "session/SessionImpliedPrices.h"
#include "session/SessionTradingDB.h"
#include "session/ZentryInternalNotification.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "staticdata/instruments/ICOLDeltaListPackage.h"
#include "staticdata/tradingdb/InstrumentSetRecord.h"

namespace Zentry::ServerConnection
{
namespace
{
constexpr uint32_t kImpliedInsertType = 0x80000b;
constexpr uint32_t kImpliedDeleteType = 0x80000c;

// Static-data package ids.
enum : uint8_t
{
    CompanyPackage = 4,
    UserPackage = 9,
    PropertiesCommandPackage = 35,
    InstrumentSetsPackage = 53,
    InterestFieldsPackage = 54,
    GatewayStringsPackage = 60,
    RecalculationPackage = 69,
    UserSettingsPackage = 73,
    CompanyAccountsPackage = 74,
    CollectionDeltasPackage = 82,
    PropertiesDeltaPackage = 110,
};

// The empty local change time.
void ClearLocalChangeTime(CZQRecord& record) noexcept
{
    record.SetReceiptTime(SYSTEMTIME{});
}

// The two versions of a price differ only in its price value.
bool IsPriceValueChange(const CZQRecord& previous, const CZQRecord& record)
{
    return previous.GetPrice() != record.GetPrice() && previous.EqualsExcept(record, CZQRecord::CMP_PRICE);
}

// Stops at the first price of the tree whose instrument state refuses it.
class CStateCheck : public DuviZode::CPriceCallback
{
public:
    explicit CStateCheck(const ISessionTradingDB& database) noexcept : m_database(database) {}
    bool OnPrice(const CZQRecord& price, EPhase phase) override
    {
        if (phase == Leaving)
            return true;
        return m_database.InstrumentStateAllows(price.GetInstLocator(),
                                                CZentryServerActionProcessor::kShowImpliedStateMask);
    }

private:
    const ISessionTradingDB& m_database;
};

template <typename T> const T* As(const CorePackageTypes::CPackage& package)
{
    return dynamic_cast<const T*>(&package);
}
}

CZQRecordReg& CZentryServerActionProcessor::Registry(COrdoSession& session)
{
    return dynamic_cast<CZQRecordReg&>(session.GetRecordReg());
}

void CZentryServerActionProcessor::SetTradability(const ISessionTradingDB& database, CZQRecord& record)
{
    const CEngineInstanceRecord* engine = database.FindEngineInstanceById(record.GetPriceLocator().GetEngineId().Get());
    if (!engine || (engine->GetEngineType() != kAutoMatchingEngine && engine->GetEngineType() != kFifoEngine))
        return;
    const bool permitted = database.HasInstrumentPermission(record.GetInstLocator(), kTradePermission);
    const uint32_t actions = record.GetPermittedActions();
    record.SetPermittedActions(permitted ? actions | kTradablePermission : actions & ~kTradablePermission);
}

bool CZentryServerActionProcessor::ApplyPriceInsert(COrdoSession& session, const CPriceInsAction& insert,
                                                    EFlashingPolicy policy)
{
    if (!insert.GetRecord())
        return false;
    std::unique_ptr<CZQRecord> record = insert.GetRecord()->Clone();
    SetTradability(session.GetSessionTradingDB(), *record);
    if (session.ArePricesLoaded() || policy == FlashingOff)
        ClearLocalChangeTime(*record);
    const CZQRecord* held = Registry(session).Insert(record);
    if (!held)
        return false;
    session.OnPriceInserted(*held);
    session.UpdatePriceSummary(*held);
    return true;
}

bool CZentryServerActionProcessor::ApplyPriceUpdate(COrdoSession& session, const CPriceUpdAction& update,
                                                    EFlashingPolicy policy)
{
    if (!update.GetNewRecord())
        return false;
    std::unique_ptr<CZQRecord> record = update.GetNewRecord()->Clone();
    SetTradability(session.GetSessionTradingDB(), *record);

    const CZQRecord* previous = update.GetOldRecord().get();
    bool moved = false;
    if (policy != FlashingOff && update.GetOldPriceLocator() != record->GetPriceLocator())
    {
        bool sameOrder = false;
        if (previous)
        {
            const bool gateways = (session.GetSessionTradingDB().GetServerFlags() & kGatewayServerFlag) != 0;
            sameOrder = (gateways && previous->GetDateTime() == record->GetDateTime() &&
                         previous->GetQuantity() == record->GetQuantity()) ||
                        IsPriceValueChange(*previous, *record);
        }
        moved = !sameOrder;
    }
    if ((session.ArePricesLoaded() || !moved) && (record->GetState() & (ZQS_DELETE_PENDING | ZQS_ORDER_DEALT)) == 0)
        ClearLocalChangeTime(*record);

    const CZQRecord* held = Registry(session).Replace(update.GetOldPriceLocator(), std::move(record));
    if (!held)
        return false;
    // The external controller and the engine hear of the new record also
    // without the previous version: a constituent of a server-calculated
    // price may have changed.
    session.OnPriceUpdated(previous, *held);
    if (previous)
        session.ReplacePriceSummary(*previous, *held);
    else
        session.UpdatePriceSummary(*held);
    return true;
}

bool CZentryServerActionProcessor::ApplyPriceDelete(COrdoSession& session, const CPriceDelAction& remove,
                                                    std::unique_ptr<CZQRecord>& removed)
{
    std::unique_ptr<CZQRecord> record = Registry(session).Extract(remove.GetPriceLocator());
    if (!record)
        return false;
    session.GetImpliedPrices().NotifyPrice(*record);
    session.RemovePriceSummary(*record);
    removed = std::move(record);
    return true;
}

bool CZentryServerActionProcessor::ApplyImpliedPriceAction(COrdoSession& session,
                                                           const CoreActionTypes::CBaseAction& action)
{
    switch (action.GetTypeCode())
    {
    case kImpliedInsertType:
        return ApplyImpliedInsert(session, action);
    case kImpliedDeleteType:
        return ApplyImpliedDelete(session, action);
    default:
        return false;
    }
}

bool CZentryServerActionProcessor::ApplyImpliedInsert(COrdoSession& session, const CoreActionTypes::CBaseAction& action)
{
    return session.ApplyServerImpliedInsert(action);
}

bool CZentryServerActionProcessor::ApplyImpliedDelete(COrdoSession& session, const CoreActionTypes::CBaseAction& action)
{
    return session.ApplyServerImpliedDelete(action);
}

bool CZentryServerActionProcessor::ApplyStaticData(COrdoSession& session, const CorePackageTypes::CPackage& package)
{
    if (package.GetFamily() != 3)
        return false;
    switch (package.GetTypeId())
    {
    case CompanyPackage:
        return ApplyCompany(session, package);
    case UserPackage:
        return ApplyUser(session, package);
    case PropertiesCommandPackage:
        return ApplyInstrumentPropertiesCommand(session, package);
    case PropertiesDeltaPackage:
        return ApplyInstrumentPropertiesCollectionDelta(session, package);
    case InstrumentSetsPackage:
        return ApplyInstrumentSets(session, package);
    case CollectionDeltasPackage:
        return ApplyCollectionDeltas(session, package);
    case InterestFieldsPackage:
        return ApplyServerInterestFields(session, package);
    case GatewayStringsPackage:
        return ApplyGatewayStrings(session, package);
    case UserSettingsPackage:
        return ApplyUserSettings(session, package);
    case CompanyAccountsPackage:
        return ApplyCompanyAccounts(session, package);
    case RecalculationPackage:
        return RequestFullRecalculation(session);
    default:
        return false;
    }
}

bool CZentryServerActionProcessor::ApplyCompany(COrdoSession& session, const CorePackageTypes::CPackage& package)
{
    const auto* record = As<CCompanyRecord>(package);
    return record && session.GetTradingDB().ApplyCompanyRecord(*record);
}

bool CZentryServerActionProcessor::ApplyUser(COrdoSession& session, const CorePackageTypes::CPackage& package)
{
    const auto* record = As<CUserRecord>(package);
    return record && session.GetTradingDB().ApplyUserRecord(*record);
}

bool CZentryServerActionProcessor::ApplyInstrumentPropertiesCommand(COrdoSession& session,
                                                                    const CorePackageTypes::CPackage& package)
{
    const auto* command = As<InstrumentProperties::CCommand>(package);
    if (!command || !session.GetTradingDB().ApplyInstrumentPropertiesDelta(*command))
        return false;
    AfterInstrumentPropertiesChanged(session);
    return true;
}

bool CZentryServerActionProcessor::ApplyInstrumentPropertiesCollectionDelta(COrdoSession& session,
                                                                            const CorePackageTypes::CPackage& package)
{
    const auto* delta = As<InstrumentProperties::CDeltaCommand>(package);
    if (!delta || !session.GetTradingDB().ApplyInstrumentPropertiesCollectionDelta(*delta))
        return false;
    AfterInstrumentPropertiesChanged(session);
    return true;
}

void CZentryServerActionProcessor::AfterInstrumentPropertiesChanged(COrdoSession& session)
{
    session.GetImpliedPrices().WithdrawAll();
    QueueNotification(session, CZentryInternalNotification::InstrumentPropertiesChanged);
}

template <typename ListPackage, typename Apply>
bool CZentryServerActionProcessor::ApplyInstrumentChanges(COrdoSession& session, const ListPackage& list, Apply apply)
{
    session.GetImpliedPrices().UnregisterAll();
    session.GetImpliedPrices().WithdrawAll();
    CClientTradingDB& database = session.GetTradingDB();
    // The records apply in order up to the first that fails; what was applied
    // stays, so the registry is re-indexed against it and the notification
    // (which registers the implied relations again) goes out in any case.
    bool applied = true;
    for (const auto& record : list.GetRecords())
        if (!record || !apply(database, *record))
        {
            applied = false;
            break;
        }
    CZQRecordReg& registry = Registry(session);
    PurgeMarkedPrices(registry);
    registry.Reindex();
    QueueNotification(session, CZentryInternalNotification::StaticDataChanged);
    return applied;
}

bool CZentryServerActionProcessor::ApplyInstrumentSets(COrdoSession& session, const CorePackageTypes::CPackage& package)
{
    const auto* sets = As<CInstrumentSetListPackage>(package);
    return sets && ApplyInstrumentChanges(session, *sets, [](CClientTradingDB& database, const auto& set) {
               return database.ApplyInstrumentSet(set);
           });
}

bool CZentryServerActionProcessor::ApplyCollectionDeltas(COrdoSession& session,
                                                         const CorePackageTypes::CPackage& package)
{
    const auto* deltas = As<CICOLDeltaListPackage>(package);
    return deltas && ApplyInstrumentChanges(session, *deltas, [](CClientTradingDB& database, const auto& delta) {
               return database.ApplyCollectionDelta(delta);
           });
}

bool CZentryServerActionProcessor::ApplyServerInterestFields(COrdoSession& session,
                                                             const CorePackageTypes::CPackage& package)
{
    const auto* fields = As<CServerInterestFields>(package);
    return fields && session.GetTradingDB().ApplyServerInterestFields(*fields);
}

bool CZentryServerActionProcessor::ApplyGatewayStrings(COrdoSession& session, const CorePackageTypes::CPackage& package)
{
    const auto* strings = As<COstraStringLookupListPackage>(package);
    return strings && session.GetTradingDB().ApplyOstraStrings(strings->GetRecords());
}

bool CZentryServerActionProcessor::ApplyUserSettings(COrdoSession& session, const CorePackageTypes::CPackage& package)
{
    const auto* settings = As<CUserSettings>(package);
    return settings && session.GetTradingDB().ApplyUserSettings(*settings);
}

bool CZentryServerActionProcessor::ApplyCompanyAccounts(COrdoSession& session,
                                                        const CorePackageTypes::CPackage& package)
{
    const auto* accounts = As<CModifyCompanyAccountsListPackage>(package);
    return accounts && session.GetTradingDB().ApplyCompanyAccountModifications(accounts->GetRecords());
}

bool CZentryServerActionProcessor::RequestFullRecalculation(COrdoSession& session)
{
    session.GetImpliedPrices().MarkForRecalculation();
    return true;
}

bool CZentryServerActionProcessor::RunPendingCalculations(COrdoSession& session)
{
    return session.GetImpliedPrices().RunDeferredWork();
}

bool CZentryServerActionProcessor::IsWanted(const CZQRecord& record) const
{
    return IsPriceWanted(record, m_subscriptions ? m_subscriptions : GetClientInstLocSubscriptions());
}

bool CZentryServerActionProcessor::IsPriceWanted(const CZQRecord& record,
                                                 const CClientInstLocSubscriptions* subscriptions)
{
    if (COrdoSession::IsValidUserId(record.GetPriceOwnerId()) || COrdoSession::IsValidUserId(record.GetActionUserId()))
        return true;
    // Without a subscription set nothing is subscribed.
    return subscriptions && subscriptions->IsSubscribed(record.GetInstLocator());
}

bool CZentryServerActionProcessor::PassesImpliedTest(const COrdoSession& session, const CZQRecord& record) const
{
    return !DuviZode::IsLocallyCalculatedPrice(record) || InstrumentStatesAllowPrice(session, record);
}

bool CZentryServerActionProcessor::InstrumentStatesAllowPrice(const COrdoSession& session, const CZQRecord& record)
{
    CStateCheck check(session.GetSessionTradingDB());
    return !DuviZode::WalkPrice(record, check);
}

void CZentryServerActionProcessor::PurgeMarkedPrices(CZQRecordReg& registry)
{
    CPriceMatcher matcher;
    matcher.SetPriceStates(ZQS_DELETE_PENDING);
    CRecordReg::CRecordPointers marked;
    registry.CollectMatching(matcher, marked);
    std::vector<CPriceLocator> locators;
    locators.reserve(marked.size());
    for (const CZQRecord* record : marked)
        if (record->IsDeletePending())
            locators.push_back(record->GetPriceLocator());
    for (const CPriceLocator& locator : locators)
        registry.Remove(locator);
}

void CZentryServerActionProcessor::QueueNotification(COrdoSession& session, uint32_t type)
{
    session.GetPackageStore().Store(CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(
        new CZentryInternalNotification(static_cast<uint32_t>(session.GetConnectorId().Get()), type)));
}
}
