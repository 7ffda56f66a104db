#pragma once
// The session collection: the client's one collection of trading-server
// sessions, keyed by connector id, and the one publisher of server events to
// every server subscriber. The package dispatcher hands it every package of a
// trading-server connection and every client-made package; it brings the
// session's caches up to date first (through the server-action processor and
// the session) and then publishes the event.
//
// Pushed price deletes and dealt parts of orders stay visible for a while:
// a deleted price is held back as delete-pending, the dealt part of a partly
// dealt order as a price of its own; their real delete comes back later
// through the package store, put there by a timed callback. Batches of 5000
// actions or more are processed without that, behind a wait dialog.
//
// Window thread only: the session map and the subscriber list have no lock.
// Sessions are not owned: the account makes and deletes them, and a session
// adds itself when made and removes itself when destroyed.

#include "actions/BaseCallbackAction.h"
#include "actions/DelayedActionMgrEx.h"
#include "foundation/Exception.h"
#include "packages/Package.h"
#include "session/FlashingPolicy.h"
#include "session/Publisher.h"
#include "session/ServerSubscriber.h"
#include "session/SessionLocator.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

class CClientPackageStorage;
class CComsProgressPackage;
class CZentryInternalNotification;
class CDealConfirmAction;
class CDealSummaryAction;

namespace CoreActionTypes
{
class CBaseAction;
class CMultiActionRecord;
}
namespace ClientConnection
{
class IClientConnectionMgr;
}
namespace Zentry
{
class IUserInterfaceHooks;
}

namespace Zentry::ServerConnection
{
class COrdoSession;
class COrdoServerActionProcessor;
class CZentryServerConnectionObserver;
class IClientInstLocSubscriptions;
class IPriceColourDurations;

class COrdoPublisher : public Zentry::CPublisher<COrdoSubscriber>
{
};

class COrdoCollection : public COrdoPublisher
{
public:
    using SessionMap = std::map<int32_t, COrdoSession*>;
    using CDelayedActionMgr = CDelayedActionMgrEx<CBaseCallbackAction, void*>;

    // A multi-action package of this many actions or more is a bulk batch.
    static constexpr std::size_t kBulkBatchSize = 5000;
    static constexpr const wchar_t* kBulkTitleSuffix = L" - Processing Server Actions";
    static constexpr const wchar_t* kWaitMessage = L"Processing server actions. Please wait...";
    static constexpr const wchar_t* kWaitTitle = L"Processing, please wait";
    static constexpr uint32_t kWaitIcon = 128;
    static constexpr uint32_t kWaitDialogTemplate = 10115;

    // A session whose connector id is 0 or negative.
    class XInvalidSession : public kx::_std_exception<std::invalid_argument>
    {
    public:
        XInvalidSession() : kx::_std_exception<std::invalid_argument>(L"The session has no valid connector id.") {}
    };
    // Another session under the same connector id.
    class XSessionExists : public kx::_std_exception<std::logic_error>
    {
    public:
        XSessionExists()
            : kx::_std_exception<std::logic_error>(L"A session for this connector id is already registered.")
        {
        }
    };

    // What the collection works with besides its sessions; none is owned.
    struct CServices
    {
        ClientConnection::IClientConnectionMgr& connectionMgr;
        CClientPackageStorage& store;
        CDelayedActionMgr& delayedActions;
        COrdoServerActionProcessor& processor;
        IPriceColourDurations& colourDurations;
        IUserInterfaceHooks& userInterface;
        // The client's instrument subscription set, which the collection's
        // connection observer binds to sessions as they log in; null: none.
        IClientInstLocSubscriptions* instLocSubscriptions = nullptr;
    };

    explicit COrdoCollection(const CServices& services);
    ~COrdoCollection() override;

    // Adds session under its connector id; the same session again is
    // accepted.
    void AddSession(COrdoSession& session);
    // The session of that connector id, or null.
    COrdoSession* FindSession(CSessionLocator connector) const;
    // Tells subscribers that the session is removed (progress code 10, while
    // it is still in the map), then removes it; the number of entries
    // removed.
    std::size_t RemoveSession(COrdoSession& session);
    const SessionMap& GetSessions() const noexcept { return m_sessions; }

    // A client-made package (family 6): connection progress or an internal
    // notification. True when handled or when it changed something that needs
    // the end-of-batch step.
    bool HandleClientPackage(const CorePackageTypes::CPackage& package);
    // A package a trading-server connection received, routed by its id. A
    // package for a connector without a session is handled by doing nothing
    // (true).
    bool HandleServerPackage(const CorePackageTypes::CPackage& package);
    // The same for a package the caller holds the only reference to and
    // drops afterwards: the handlers take a multi-action package's actions out
    // of it instead of working on clones.
    bool HandleOwnedServerPackage(CorePackageTypes::CPackage& package);
    // Once after a batch of packages in which one needed it: every session's
    // deferred implied-price work runs, and when none of it produced anything
    // subscribers hear that the server events have been processed. While some
    // session's work went on, the step queues itself (once) as a timed
    // callback and runs again once the window thread is free, until every
    // session is idle; a step that finds them all idle drops a queued repeat.
    void ProcessEndOfBatch();

    // The progress route: the session reacts to codes 1, 4, 6 and 8, then
    // every subscriber hears of the progress (unless a resume failed); true.
    bool ProcessConnectionProgress(const CComsProgressPackage& progress);
    // The session handles the notification first; subscribers hear of it when
    // it says so. Failed resumes ask for a reconnect or disconnect the account.
    bool ProcessInternalNotification(COrdoSession& session, const CZentryInternalNotification& notification);
    // Every action of a pushed multi-action package, in order.
    bool ProcessServerActions(COrdoSession& session, const CoreActionTypes::CMultiActionRecord& package);
    // One pushed action, by its type code; the handlers work on a clone.
    bool ProcessAction(COrdoSession& session, const CoreActionTypes::CBaseAction& action, EFlashingPolicy policy);

    ClientConnection::IClientConnectionMgr& GetConnectionMgr() const noexcept { return m_services.connectionMgr; }
    CClientPackageStorage& GetPackageStore() const noexcept { return m_services.store; }
    // How long dealt and deleted prices stay, from the price colour settings.
    IPriceColourDurations& GetColourDurations() const noexcept { return m_services.colourDurations; }

    // Publishing to every subscriber, in registration order.
    bool PublishConnectionProgress(const CComsProgressPackage& progress);
    bool PublishInternalNotification(COrdoSession& session, const CZentryInternalNotification& notification);

private:
    class CActionSource;
    class CBulkBatch;
    class CEndOfBatchCallback;

    // The end-of-batch step comes again this many milliseconds after a call
    // in which some session's implied-price work went on: as soon as the
    // window thread has handled what is queued before it.
    static constexpr uint32_t kEndOfBatchRepeatDelayMs = 0;

    bool ProcessDealConfirm(COrdoSession& session, std::shared_ptr<CDealConfirmAction> action);
    bool ProcessDealSummary(COrdoSession& session, std::shared_ptr<CDealSummaryAction> action);
    bool ProcessStaticData(COrdoSession& session, const CorePackageTypes::CPackage& package,
                           uint32_t notificationType);
    // The session applies the package as the kind P (apply answers whether
    // it did), then the subscribers hear it and their answer is the result;
    // false for a package not of the kind.
    bool HandleServerPackage(const CorePackageTypes::CPackage& package, CorePackageTypes::CPackage* owned);
    // With owned (the package's own actions), each handled action is taken
    // out of it.
    bool ProcessServerActions(COrdoSession& session, const CoreActionTypes::CMultiActionRecord& package,
                              std::vector<std::unique_ptr<CoreActionTypes::CBaseAction>>* owned);
    bool ProcessAction(COrdoSession& session, CActionSource& source, EFlashingPolicy policy);
    template <typename P, typename Apply>
    bool ApplyAndPublish(COrdoSession& session, const CorePackageTypes::CPackage& package, Apply apply,
                         bool (COrdoSubscriber::*event)(COrdoSession&, const P&));

    // The price steps.
    bool ProcessPriceInsert(COrdoSession& session, std::shared_ptr<CPriceInsAction> insert, EFlashingPolicy policy);
    bool ProcessPriceUpdate(COrdoSession& session, std::shared_ptr<CPriceUpdAction> update, EFlashingPolicy policy);
    bool ProcessPriceUpdateAction(COrdoSession& session, std::shared_ptr<CPriceUpdAction> update,
                                  EFlashingPolicy policy);
    bool ProcessDealtPriceUpdate(COrdoSession& session, const CPriceUpdAction& update,
                                 std::unique_ptr<CZQRecord> newRecord, std::shared_ptr<CZQRecord> previous,
                                 EFlashingPolicy policy);
    bool ProcessPricePendingDelAction(COrdoSession& session, std::shared_ptr<CPriceDelAction> remove,
                                      EFlashingPolicy policy);
    bool ProcessPriceDelete(COrdoSession& session, std::shared_ptr<CPriceDelAction> remove);

    SessionMap m_sessions;
    CServices m_services;
    std::unique_ptr<CZentryServerConnectionObserver> m_connectionObserver;
};

// The session of that server (its account's id), or null.
inline COrdoSession* FindSessionByServerId(const COrdoCollection& sessions, CSessionLocator serverId)
{
    return sessions.FindSession(serverId);
}
}
