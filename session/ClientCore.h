#pragma once
// The client core: it owns the package store, the connection manager behind
// it, the session collection and the chat session registry, and it is the
// dispatcher that hands every stored package, on the window thread, to the
// call it carries, the chat registry or the session collection.

#include "actions/BaseCallbackAction.h"
#include "actions/DelayedActionMgrEx.h"
#include "packages/Package.h"
#include "session/ChatCollection.h"
#include "session/ClientConnectionMgr.h"
#include "session/ClientPackageStorage.h"
#include "session/ComsProgressFunctor.h"
#include "session/OrdoCollection.h"
#include "session/RetiredSessions.h"

#include <functional>
#include <memory>

class CClientCore
{
public:
    using CDelayedActionMgr = CDelayedActionMgrEx<CBaseCallbackAction, void*>;
    // Make the connection manager with the store as the sink of everything
    // its connection threads receive, and the chat registry bound to the
    // store.
    using ConnectionMgrFactory =
        std::function<std::unique_ptr<ClientConnection::IClientConnectionMgr>(IStorePackages& store)>;
    using ChatCollectionFactory = std::function<std::unique_ptr<nsChat::IChatCollection>(CClientPackageStorage& store)>;

    // What the session collection applies server actions with and shows them
    // through; none is owned.
    struct CCollectionServices
    {
        Zentry::ServerConnection::COrdoServerActionProcessor& processor;
        Zentry::ServerConnection::IPriceColourDurations& colourDurations;
        Zentry::IUserInterfaceHooks& userInterface;
        Zentry::ServerConnection::IClientInstLocSubscriptions* instLocSubscriptions = nullptr;
    };

    // In this order: the store, the progress forwarder bound to it, the
    // connection manager, the session collection, the chat registry; then the
    // forwarder becomes the manager's progress receiver. A failure destroys
    // what was made, in reverse order.
    CClientCore(CDelayedActionMgr& delayedActions, const ConnectionMgrFactory& makeConnectionMgr,
                const ChatCollectionFactory& makeChatCollection, const CCollectionServices& collectionServices);
    // The retired sessions still held, the chat registry, the session
    // collection, the connection manager (its connection threads end with
    // it), the forwarder, then the store with the packages still queued.
    ~CClientCore();
    CClientCore(const CClientCore&) = delete;
    CClientCore& operator=(const CClientCore&) = delete;

    // Window thread: routes one package, first match:
    // 1. 6/254: the call is run; handled.
    // 2. a chat connection's package (owner word bit 30): the chat registry.
    // 3. family 6: the session collection's client-package route.
    // 4. the session collection's server-package route, when it handles it.
    // 5. collection deltas (3/82) the collection refused: the connector is
    //    asked to reconnect (and reload its static data); not handled.
    // 6. anything else: not handled.
    bool DispatchPackage(const CorePackageTypes::CPackage& package);
    // Window thread: takes and routes every package in the store, also those
    // stored by the handlers meanwhile. True when one was handled; then the
    // collection's end-of-batch step runs once. What a handler throws passes
    // out after its package is released; the packages after it stay queued.
    bool ProcessArrivedPackages();

    CClientPackageStorage& GetPackageStore() noexcept { return *m_store; }
    ClientConnection::IClientConnectionMgr& GetConnectionMgr() noexcept { return *m_connectionMgr; }
    Zentry::ServerConnection::COrdoCollection& GetSessionCollection() noexcept { return *m_collection; }
    nsChat::IChatCollection& GetChatCollection() noexcept { return *m_chat; }
    CDelayedActionMgr& GetDelayedActionMgr() noexcept { return m_delayedActions; }
    // Where the accounts' sessions wait, once retired, until they are freed.
    Zentry::ServerConnection::CRetiredSessions& GetRetiredSessions() noexcept { return m_retired; }

private:
    // With owned (the package itself, held by nobody else), the handlers may
    // take its contents.
    bool DispatchPackage(const CorePackageTypes::CPackage& package, CorePackageTypes::CPackage* owned);

    CDelayedActionMgr& m_delayedActions;
    std::unique_ptr<CClientPackageStorage> m_store;
    std::unique_ptr<CComsProgressFunctor> m_progressForwarder;
    std::unique_ptr<ClientConnection::IClientConnectionMgr> m_connectionMgr;
    std::unique_ptr<Zentry::ServerConnection::COrdoCollection> m_collection;
    std::unique_ptr<nsChat::IChatCollection> m_chat;
    Zentry::ServerConnection::CRetiredSessions m_retired;
};
