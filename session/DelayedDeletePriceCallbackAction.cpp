#include "session/DelayedDeletePriceCallbackAction.h"

#include "actions/MultiActionRecord.h"
#include "actions/PriceDelAction.h"
#include "session/OrdoSession.h"
#include "session/StorePackages.h"

CDelayedDeletePriceCallbackAction::CDelayedDeletePriceCallbackAction(
    IStorePackages& store, const Zentry::ServerConnection::COrdoSession& session, const CPriceDelAction& remove)
    : m_store(store)
{
    auto package = CorePackageTypes::AdoptPackage(new CoreActionTypes::CMultiActionRecord());
    package->SetOwnerWord(static_cast<uint32_t>(session.GetConnectorId().Get()));
    package->AddAction(remove.Clone());
    m_package = std::move(package);
}

void CDelayedDeletePriceCallbackAction::Execute()
{
    if (m_package)
        m_store.Store(std::move(m_package));
}
