#include "session/ClientCore.h"

#include "session/FrontEndPackage.h"
#include "session/ZentryFunCallPackage.h"

namespace
{
constexpr uint8_t kServerFamily = 3;
constexpr uint8_t kCollectionDeltas = 82;
}

CClientCore::CClientCore(CDelayedActionMgr& delayedActions, const ConnectionMgrFactory& makeConnectionMgr,
                         const ChatCollectionFactory& makeChatCollection, const CCollectionServices& collectionServices)
    : m_delayedActions(delayedActions), m_store(std::make_unique<CClientPackageStorage>()),
      m_progressForwarder(std::make_unique<CComsProgressFunctor>(*m_store)),
      m_connectionMgr(makeConnectionMgr(*m_store)),
      m_collection(std::make_unique<Zentry::ServerConnection::COrdoCollection>(
          Zentry::ServerConnection::COrdoCollection::CServices{*m_connectionMgr, *m_store, m_delayedActions,
                                                              collectionServices.processor,
                                                              collectionServices.colourDurations,
                                                              collectionServices.userInterface,
                                                              collectionServices.instLocSubscriptions})),
      m_chat(makeChatCollection(*m_store))
{
    m_connectionMgr->SetReceiveFunctor(m_progressForwarder.get());
}

CClientCore::~CClientCore()
{
    // The sessions that went refer to the registries and the manager.
    m_retired.FreeAll();
    // The threads may still report progress until the manager is gone.
    m_chat.reset();
    m_collection.reset();
    m_connectionMgr->SetReceiveFunctor(nullptr);
    m_connectionMgr.reset();
}

bool CClientCore::DispatchPackage(const CorePackageTypes::CPackage& package)
{
    return DispatchPackage(package, nullptr);
}

bool CClientCore::DispatchPackage(const CorePackageTypes::CPackage& package, CorePackageTypes::CPackage* owned)
{
    if (package.IsType(CFrontEndPackage::kFamily, CZentryFunCallPackage::kTypeId))
    {
        static_cast<const CZentryFunCallPackage&>(package).Run();
        return true;
    }
    if (package.IsFromChatConnection())
    {
        if (package.GetFamily() == CFrontEndPackage::kFamily)
            return m_chat->HandleConnectionProgress(package);
        return m_chat->HandlePackage(package);
    }
    if (package.GetFamily() == CFrontEndPackage::kFamily)
        return m_collection->HandleClientPackage(package);
    if (owned ? m_collection->HandleOwnedServerPackage(*owned) : m_collection->HandleServerPackage(package))
        return true;
    if (package.IsType(kServerFamily, kCollectionDeltas))
    {
        try
        {
            m_connectionMgr->Reconnect(ConnectorIdOfOwnerWord(package.GetOwnerWord()));
        }
        catch (const ClientConnection::XBadConnector&)
        {
            // The connector was removed meanwhile.
        }
    }
    return false;
}

bool CClientCore::ProcessArrivedPackages()
{
    CorePackageTypes::CPackagePtr package;
    if (!m_store->TakeNextPackage(package))
        return false;
    bool handled = false;
    do
    {
        // Every package goes through DispatchPackage, chat ones included:
        // a call to run is recognised before the chat route, so it runs
        // whatever owner word it carries.
        const CorePackageTypes::CPackagePtr current = std::move(package);
        // A package nobody else holds goes away after its dispatch: its
        // handlers may take what it carries instead of copying it.
        CorePackageTypes::CPackage* owned = current->GetRefCount() == 1 ? current.get() : nullptr;
        handled = DispatchPackage(*current, owned) || handled;
    } while (m_store->TakeNextPackage(package));
    if (handled)
        m_collection->ProcessEndOfBatch();
    return handled;
}
