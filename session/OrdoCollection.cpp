#include "session/OrdoCollection.h"

#include "actions/DealConfirmAction.h"
#include "actions/DealPriceAction.h"
#include "actions/DealSummaryAction.h"
#include "actions/DealVolumeAction.h"
#include "actions/InstAttributesDataAction.h"
#include "actions/MultiActionRecord.h"
#include "actions/PriceDelAction.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceUpdAction.h"
#include "packages/FireMarketEventPackage.h"
#include "packages/InstrumentStatusPackages.h"
#include "packages/MarketEventPackages.h"
#include "packages/PostTradeNegotiationPackage.h"
#include "packages/ServerInterestFields.h"
#include "records/ZQRecord.h"
#include "session/ComsProgressPackage.h"
#include "session/InstrumentSummary.h"
#include "session/OrdoServerActionProcessor.h"
#include "session/OrdoSession.h"
#include "session/UserInterfaceHooks.h"
#include "session/ZentryInternalNotification.h"
#include "session/ZentryServerConnectionObserver.h"

#include <typeinfo>

namespace Zentry::ServerConnection
{
namespace
{
// The ids of the family-3 packages the server route knows.
enum EServerPackageId : uint8_t
{
    CompanyRecord = 4,
    UserRecord = 9,
    InstrumentPropertiesCommand = 35,
    Permissions = 39,
    MultiAction = 40,
    InstrumentSets = 53,
    ServerInterestFields = 54,
    GatewayStrings = 60,
    WorkbookUpdateNotification = 66,
    DisconnectCommand = 67,
    GatewayNotification = 69,
    PostTradeNegotiation = 70,
    UserSettings = 73,
    CompanyAccounts = 74,
    CollectionDeltas = 82,
    FiredMarketEvent = 88,
    InsertedMarketEvents = 89,
    InstrumentStatus = 91,
    MarketEventStatuses = 92,
    MarketEventsList = 94,
    DeletedMarketEvents = 95,
    UpgradePackage = 99,
    DeltaCommand = 110,
};

// Action type codes handled here beyond the classes named in the switch.
constexpr ActionTypeCode kIgnoredAction = 10;
constexpr ActionTypeCode kImpliedPriceInsert = 0x80000b;
constexpr ActionTypeCode kImpliedPriceDelete = 0x80000c;

// A pushed package's actions and records were made on the connection thread,
// most of them long enough before that they are no longer in this thread's
// cache, and each is read first when its turn comes. Asking for them a few
// actions ahead lets those reads overlap the work on the actions before.
// The helpers are inlined: a compiler may drop a call to a function that
// does nothing but prefetch, as it has no effect it must keep.
constexpr std::size_t kActionLookAhead = 2;
constexpr std::size_t kCacheLine = 64;
// Enough of an action for its class and its record's address.
constexpr std::size_t kActionBytes = 3 * kCacheLine;

[[gnu::always_inline]] inline void PrefetchBytes(const void* object, std::size_t size) noexcept
{
    const char* bytes = static_cast<const char*>(object);
    for (std::size_t offset = 0; offset < size; offset += kCacheLine)
        __builtin_prefetch(bytes + offset);
}

// The price record of an action asked for ahead (the action itself was
// asked for an action earlier); only the exact classes, whose record is
// known without a cast that reads more.
[[gnu::always_inline]] inline void PrefetchPriceRecord(const CoreActionTypes::CBaseAction* action) noexcept
{
    if (!action)
        return;
    // The type code first: other actions are passed by without comparing
    // class names.
    const CZQRecord* record = nullptr;
    const ActionTypeCode code = action->GetTypeCode();
    if (code == CPriceInsAction::kTypeCode && typeid(*action) == typeid(CPriceInsAction))
        record = static_cast<const CPriceInsAction*>(action)->GetRecord();
    else if (code == CPriceUpdAction::kTypeCode && typeid(*action) == typeid(CPriceUpdAction))
        record = static_cast<const CPriceUpdAction*>(action)->GetNewRecord();
    if (record)
        PrefetchBytes(record, sizeof(CZQRecord));
}

}

// The action a handler works on: a clone of the caller's, or, when the
// action is the package's own and the package is the window thread's alone,
// the action itself, taken out of the package (the clone would be all the
// package's action ever became, as the package goes away unread).
class COrdoCollection::CActionSource
{
public:
    explicit CActionSource(const CoreActionTypes::CBaseAction& action) : m_action(action) {}
    explicit CActionSource(std::unique_ptr<CoreActionTypes::CBaseAction>& owned) : m_action(*owned), m_owned(&owned) {}

    const CoreActionTypes::CBaseAction& Get() const noexcept { return m_action; }

    // The action as its concrete class, shared by the handlers and the
    // subscribers; null when the action is not of that class.
    template <typename A> std::shared_ptr<A> Take()
    {
        std::unique_ptr<CoreActionTypes::CBaseAction> clone;
        std::unique_ptr<CoreActionTypes::CBaseAction>& taken = m_owned ? *m_owned : clone;
        if (!m_owned)
            clone = m_action.Clone();
        if (auto* typed = dynamic_cast<A*>(taken.get()))
        {
            taken.release();
            return std::shared_ptr<A>(typed);
        }
        return nullptr;
    }

private:
    const CoreActionTypes::CBaseAction& m_action;
    std::unique_ptr<CoreActionTypes::CBaseAction>* m_owned = nullptr;
};

// The set-up of a bulk batch, undone on every way out: the wait cursor, the
// main window's title and the wait dialog.
class COrdoCollection::CBulkBatch
{
public:
    explicit CBulkBatch(IUserInterfaceHooks& userInterface) : m_userInterface(userInterface) {}
    // Apart from construction, so that what is set up is undone also when a
    // later step fails.
    void Begin()
    {
        m_userInterface.BeginWaitCursor();
        m_cursor = true;
        if (m_userInterface.HasMainWindow())
        {
            m_oldTitle = m_userInterface.GetMainWindowTitle();
            m_userInterface.SetMainWindowTitle(m_oldTitle + kBulkTitleSuffix);
            m_titleChanged = true;
        }
        if (m_userInterface.HasKeyboardFocus())
            m_dialog = m_userInterface.CreateWaitDialog(kWaitMessage, kWaitTitle, kWaitIcon, kWaitDialogTemplate);
    }
    ~CBulkBatch()
    {
        if (m_titleChanged)
            m_userInterface.SetMainWindowTitle(m_oldTitle);
        if (m_dialog)
            m_userInterface.DestroyWaitDialog();
        if (m_cursor)
            m_userInterface.EndWaitCursor();
    }
    CBulkBatch(const CBulkBatch&) = delete;
    CBulkBatch& operator=(const CBulkBatch&) = delete;

    void Repaint()
    {
        if (m_dialog)
            m_userInterface.UpdateWaitDialog();
        if (m_userInterface.HasMainWindow())
            m_userInterface.RepaintMainWindow();
    }

private:
    IUserInterfaceHooks& m_userInterface;
    std::wstring m_oldTitle;
    bool m_cursor = false;
    bool m_titleChanged = false;
    bool m_dialog = false;
};

COrdoCollection::COrdoCollection(const CServices& services) : m_services(services)
{
    if (services.instLocSubscriptions)
    {
        m_connectionObserver =
            std::make_unique<CZentryServerConnectionObserver>(*this, *services.instLocSubscriptions);
        Subscribe(m_connectionObserver.get());
    }
}

COrdoCollection::~COrdoCollection()
{
    m_services.delayedActions.CancelOwner(this);
    if (m_connectionObserver)
        Unsubscribe(m_connectionObserver.get());
}

void COrdoCollection::AddSession(COrdoSession& session)
{
    const int32_t connector = session.GetConnectorId().Get();
    if (connector <= 0)
        throw XInvalidSession();
    const auto [position, inserted] = m_sessions.emplace(connector, &session);
    if (!inserted && position->second != &session)
        throw XSessionExists();
}

COrdoSession* COrdoCollection::FindSession(CSessionLocator connector) const
{
    const auto found = m_sessions.find(connector.Get());
    return found == m_sessions.end() ? nullptr : found->second;
}

std::size_t COrdoCollection::RemoveSession(COrdoSession& session)
{
    const int32_t connector = session.GetConnectorId().Get();
    const CComsProgressPackage removed(static_cast<uint32_t>(connector), CComsProgressPackage::SessionRemoved);
    PublishConnectionProgress(removed);
    return m_sessions.erase(connector);
}

bool COrdoCollection::HandleClientPackage(const CorePackageTypes::CPackage& package)
{
    switch (package.GetTypeId())
    {
    case CComsProgressPackage::kTypeId:
        return ProcessConnectionProgress(static_cast<const CComsProgressPackage&>(package));
    case CZentryInternalNotification::kTypeId:
    {
        COrdoSession* session = FindSession(ConnectorIdOfOwnerWord(package.GetOwnerWord()));
        if (!session)
            return false;
        return ProcessInternalNotification(*session, static_cast<const CZentryInternalNotification&>(package));
    }
    default:
        return false;
    }
}

bool COrdoCollection::HandleServerPackage(const CorePackageTypes::CPackage& package)
{
    return HandleServerPackage(package, nullptr);
}

bool COrdoCollection::HandleOwnedServerPackage(CorePackageTypes::CPackage& package)
{
    return HandleServerPackage(package, &package);
}

bool COrdoCollection::HandleServerPackage(const CorePackageTypes::CPackage& package,
                                          CorePackageTypes::CPackage* owned)
{
    COrdoSession* found = FindSession(ConnectorIdOfOwnerWord(package.GetOwnerWord()));
    if (!found)
        return true;
    COrdoSession& session = *found;
    switch (package.GetTypeId())
    {
    case CompanyRecord:
        return ProcessStaticData(session, package, CZentryInternalNotification::CompanyRecordChanged);
    case UserRecord:
        return ProcessStaticData(session, package, CZentryInternalNotification::UserRecordChanged);
    case GatewayNotification:
        // The session's front-end implied-price client refreshes.
        m_services.processor.ApplyStaticData(session, package);
        return true;
    case InstrumentPropertiesCommand:
    case InstrumentSets:
    case GatewayStrings:
    case UserSettings:
    case CompanyAccounts:
    case CollectionDeltas:
    case DeltaCommand:
        return m_services.processor.ApplyStaticData(session, package);
    case Permissions:
    case MarketEventsList:
    case UpgradePackage:
        return true;
    case MultiAction:
        if (auto* ownedActions = dynamic_cast<CoreActionTypes::CMultiActionRecord*>(owned))
            return ProcessServerActions(session, *ownedActions, &ownedActions->GetActions());
        if (const auto* actions = dynamic_cast<const CoreActionTypes::CMultiActionRecord*>(&package))
            return ProcessServerActions(session, *actions);
        return false;
    case ServerInterestFields:
        if (const auto* fields = dynamic_cast<const CServerInterestFields*>(&package);
            fields && m_services.processor.ApplyStaticData(session, package))
            return Publish(&COrdoSubscriber::OnServerInterestFields, session, *fields);
        return false;
    case WorkbookUpdateNotification:
        m_services.userInterface.WorkbookUpdateNotified(session);
        return true;
    case DisconnectCommand:
        Publish(&COrdoSubscriber::OnDisconnectCommand, session);
        // The session is deleted with its account's disconnection.
        session.DisconnectAccount();
        return true;
    case PostTradeNegotiation:
        if (const auto* negotiation = dynamic_cast<const CPostTradeNegotiationPackage*>(&package))
            Publish(&COrdoSubscriber::OnPostTradeNegotiation, session, *negotiation);
        return true;
    // Market events and instrument states.
    case FiredMarketEvent:
        return ApplyAndPublish(
            session, package, [&](const CFireMarketEventPackage& p) { return session.ApplyMarketEventsPackage(p); },
            &COrdoSubscriber::OnFireMarketEvent);
    case InsertedMarketEvents:
        return ApplyAndPublish(
            session, package, [&](const CInsertMarketEventsPackage& p) { return session.ForwardToMarketEventsCache(p); },
            &COrdoSubscriber::OnInsertMarketEvents);
    case InstrumentStatus:
        return ApplyAndPublish(
            session, package, [&](const CInstrumentStatusPackage& p) { return session.ApplyInstrumentStatus(p); },
            &COrdoSubscriber::OnInstrumentStatus);
    case MarketEventStatuses:
        return ApplyAndPublish(
            session, package,
            [&](const CUpdateMarketEventStatusPackage& p) { return session.ForwardToMarketEventsCache(p); },
            &COrdoSubscriber::OnUpdateMarketEventStatus);
    case DeletedMarketEvents:
        return ApplyAndPublish(
            session, package, [&](const CDeleteMarketEventsPackage& p) { return session.ForwardToMarketEventsCache(p); },
            &COrdoSubscriber::OnDeleteMarketEvents);
    default:
        return false;
    }
}

template <typename P, typename Apply>
bool COrdoCollection::ApplyAndPublish(COrdoSession& session, const CorePackageTypes::CPackage& package, Apply apply,
                                      bool (COrdoSubscriber::*event)(COrdoSession&, const P&))
{
    const auto* typed = dynamic_cast<const P*>(&package);
    if (!typed || !apply(*typed))
        return false;
    return Publish(event, session, *typed);
}

bool COrdoCollection::ProcessStaticData(COrdoSession& session, const CorePackageTypes::CPackage& package,
                                        uint32_t notificationType)
{
    if (!m_services.processor.ApplyStaticData(session, package))
        return false;
    const CZentryInternalNotification changed(static_cast<uint32_t>(session.GetConnectorId().Get()),
                                              notificationType);
    return ProcessInternalNotification(session, changed);
}

// The end-of-batch step again, queued while some session's implied-price work
// went on.
class COrdoCollection::CEndOfBatchCallback : public CBaseCallbackAction
{
public:
    explicit CEndOfBatchCallback(COrdoCollection& collection) : m_collection(collection) {}
    void Execute() override { m_collection.ProcessEndOfBatch(); }

private:
    COrdoCollection& m_collection;
};

void COrdoCollection::ProcessEndOfBatch()
{
    bool quiet = true;
    for (const auto& [connector, session] : m_sessions)
        quiet = m_services.processor.RunDeferredImpliedWork(*session) && quiet;
    if (quiet)
    {
        // Every session is idle: a repeat still queued would only announce
        // the same events again.
        m_services.delayedActions.CancelOwner(this);
        Publish(&COrdoSubscriber::OnServerEventsProcessed);
        return;
    }
    // One repeat at a time: a stream of busy batches must not push it back.
    // Without a running callback queue (the module shutting down) the rest
    // waits for the next batch's step.
    if (m_services.delayedActions.HasPending(this))
        return;
    std::unique_ptr<CBaseCallbackAction> again = std::make_unique<CEndOfBatchCallback>(*this);
    m_services.delayedActions.ScheduleAction(kEndOfBatchRepeatDelayMs, again, this);
}

bool COrdoCollection::ProcessConnectionProgress(const CComsProgressPackage& progress)
{
    if (COrdoSession* session = FindSession(ConnectorIdOfOwnerWord(progress.GetOwnerWord())))
    {
        switch (progress.GetProgressCode())
        {
        case CComsProgressPackage::LoggedIn:
            if (!session->Resume())
                return true;
            break;
        case CComsProgressPackage::Reconnecting:
            session->ClearStartupPending();
            break;
        case CComsProgressPackage::ConnectionLost:
            session->StopTimeRefresher();
            break;
        case CComsProgressPackage::ConnectorStopped:
            session->DisconnectAccountUnlessStarting();
            break;
        default:
            break;
        }
    }
    PublishConnectionProgress(progress);
    return true;
}

bool COrdoCollection::ProcessInternalNotification(COrdoSession& session,
                                                  const CZentryInternalNotification& notification)
{
    bool result = false;
    if (session.HandleInternalNotification(notification))
        result = PublishInternalNotification(session, notification);
    switch (notification.GetNotificationType())
    {
    case CZentryInternalNotification::ResumeFailed:
        session.RequestReconnect();
        return true;
    case CZentryInternalNotification::PasswordChangeFailed:
        session.DisconnectAccount();
        return true;
    default:
        return result;
    }
}

bool COrdoCollection::ProcessServerActions(COrdoSession& session, const CoreActionTypes::CMultiActionRecord& package)
{
    return ProcessServerActions(session, package, nullptr);
}

bool COrdoCollection::ProcessServerActions(COrdoSession& session, const CoreActionTypes::CMultiActionRecord& package,
                                           std::vector<std::unique_ptr<CoreActionTypes::CBaseAction>>* owned)
{
    const auto& actions = package.GetActions();
    const bool bulk = actions.size() >= kBulkBatchSize;
    std::unique_ptr<CBulkBatch> batch;
    if (bulk)
    {
        batch = std::make_unique<CBulkBatch>(m_services.userInterface);
        batch->Begin();
    }
    const EFlashingPolicy policy = bulk ? FlashingOff : FlashingOn;
    IUserInterfaceHooks& userInterface = m_services.userInterface;

    // The end of every batch, also of one whose action threw, before the
    // bulk set-up is undone: input given while a bulk batch ran is dropped,
    // and the session's prices count as loaded no more.
    class CBatchEnd
    {
    public:
        CBatchEnd(IUserInterfaceHooks& hooks, COrdoSession& batchSession, bool bulkBatch)
            : m_hooks(hooks), m_session(batchSession), m_bulk(bulkBatch)
        {
        }
        ~CBatchEnd()
        {
            if (m_bulk)
            {
                m_hooks.DiscardKeyboardInput();
                m_hooks.DiscardMouseInput();
            }
            m_session.SetPricesLoaded(false);
        }
        CBatchEnd(const CBatchEnd&) = delete;
        CBatchEnd& operator=(const CBatchEnd&) = delete;

    private:
        IUserInterfaceHooks& m_hooks;
        COrdoSession& m_session;
        bool m_bulk;
    } end(userInterface, session, bulk);

    bool result = false;
    std::size_t processed = 0;
    const auto actionAt = [&actions](std::size_t index) -> const CoreActionTypes::CBaseAction* {
        return index < actions.size() ? actions[index].get() : nullptr;
    };
    for (std::size_t index = 0; index < actions.size(); ++index)
    {
        if (const CoreActionTypes::CBaseAction* ahead = actionAt(index + kActionLookAhead))
            PrefetchBytes(ahead, kActionBytes);
        PrefetchPriceRecord(actionAt(index + 1));
        if (userInterface.HasMainWindow())
            userInterface.PeekMainWindowMessages();
        if (owned)
        {
            std::unique_ptr<CoreActionTypes::CBaseAction>& action = (*owned)[index];
            if (action)
            {
                CActionSource source(action);
                result = ProcessAction(session, source, policy) || result;
            }
        }
        else if (const auto& action = actions[index])
        {
            CActionSource source(*action);
            result = ProcessAction(session, source, policy) || result;
        }
        if (bulk && ++processed % kBulkBatchSize == 0)
            batch->Repaint();
    }
    return result;
}

bool COrdoCollection::ProcessAction(COrdoSession& session, const CoreActionTypes::CBaseAction& action,
                                    EFlashingPolicy policy)
{
    CActionSource source(action);
    return ProcessAction(session, source, policy);
}

bool COrdoCollection::ProcessAction(COrdoSession& session, CActionSource& source, EFlashingPolicy policy)
{
    const CoreActionTypes::CBaseAction& action = source.Get();
    COrdoServerActionProcessor& processor = m_services.processor;
    switch (action.GetTypeCode())
    {
    case CDealConfirmAction::kTypeCode:
        if (auto deal = source.Take<CDealConfirmAction>())
            return ProcessDealConfirm(session, std::move(deal));
        return false;
    case CDealSummaryAction::kTypeCode:
        if (auto summary = source.Take<CDealSummaryAction>())
            return ProcessDealSummary(session, std::move(summary));
        return false;
    case kIgnoredAction:
        return true;
    case CPriceInsAction::kTypeCode:
    {
        if (!session.ArePricesReloaded())
            return true;
        auto insert = source.Take<CPriceInsAction>();
        if (!insert || !insert->GetRecord())
            return false;
        if (!processor.IsWanted(*insert->GetRecord()) || !processor.PassesImpliedTest(session, *insert->GetRecord()))
            return true;
        return ProcessPriceInsert(session, std::move(insert), policy);
    }
    case CPriceUpdAction::kTypeCode:
    {
        if (!session.ArePricesReloaded())
            return true;
        auto update = source.Take<CPriceUpdAction>();
        if (!update || !update->GetNewRecord())
            return false;
        if (!processor.IsWanted(*update->GetNewRecord()))
            return true;
        return ProcessPriceUpdateAction(session, std::move(update), policy);
    }
    case CPriceDelAction::kTypeCode:
    {
        if (!session.ArePricesReloaded())
            return true;
        auto remove = source.Take<CPriceDelAction>();
        if (!remove)
            return false;
        if (remove->GetDeletedRecord() && !processor.IsWanted(*remove->GetDeletedRecord()))
            return true;
        return ProcessPricePendingDelAction(session, std::move(remove), policy);
    }
    case CDealPriceAction::kTypeCode:
        if (auto deal = source.Take<const CDealPriceAction>())
            return Publish(&COrdoSubscriber::OnDealPrice, session, deal);
        return false;
    case CDealVolumeAction::kTypeCode:
        if (auto deal = source.Take<const CDealVolumeAction>())
            return Publish(&COrdoSubscriber::OnDealVolume, session, deal);
        return false;
    case CInstAttributesDataAction::kTypeCode:
        if (auto attributes = source.Take<const CInstAttributesDataAction>())
        {
            session.ApplyInstrumentAttributes(*attributes);
            return Publish(&COrdoSubscriber::OnInstAttributes, session, attributes);
        }
        return false;
    case kImpliedPriceInsert:
    case kImpliedPriceDelete:
        return processor.ApplyImpliedPriceAction(session, action);
    default:
        return false;
    }
}

bool COrdoCollection::ProcessDealConfirm(COrdoSession& session, std::shared_ptr<CDealConfirmAction> action)
{
    if (!session.ApplyDeal(*action))
        return false;
    return Publish(&COrdoSubscriber::OnDeal, session, std::shared_ptr<const CDealConfirmAction>(std::move(action)));
}

bool COrdoCollection::ProcessDealSummary(COrdoSession& session, std::shared_ptr<CDealSummaryAction> action)
{
    const CInstLocator instrument = action->GetInstLocator();
    std::unique_ptr<CDealSummary> previous;
    if (const IInstrumentSummary* entry = session.FindInstrumentSummary(instrument))
        previous = entry->CopyCurrentSummary();
    session.RecordDealSummary(action->GetSummary());
    if (IInstrumentSummary* entry = session.FindInstrumentSummary(instrument))
        entry->Refresh(previous.get(), session.ArePricesLoaded());
    return Publish(&COrdoSubscriber::OnDealSummary, session,
                   std::shared_ptr<const CDealSummaryAction>(std::move(action)));
}

bool COrdoCollection::PublishConnectionProgress(const CComsProgressPackage& progress)
{
    return Publish(&COrdoSubscriber::OnConnectionProgress, progress);
}

bool COrdoCollection::PublishInternalNotification(COrdoSession& session,
                                                  const CZentryInternalNotification& notification)
{
    return Publish(&COrdoSubscriber::OnInternalNotification, session, notification);
}
}
