#pragma once
// The real delete of a held-back price: when its time has come, the timed
// callback puts a multi-action package holding the delete into the package
// store, and the delete comes back through the dispatcher like a server push.

#include "actions/BaseCallbackAction.h"
#include "packages/Package.h"

class IStorePackages;
class CPriceDelAction;

namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CDelayedDeletePriceCallbackAction : public CBaseCallbackAction
{
public:
    // A package with the session's connector id as owner word and a clone of
    // the delete as its only action.
    CDelayedDeletePriceCallbackAction(IStorePackages& store, const Zentry::ServerConnection::COrdoSession& session,
                                      const CPriceDelAction& remove);
    // The package goes to the store (once).
    void Execute() override;

    const CorePackageTypes::CPackagePtr& GetPackage() const noexcept { return m_package; }

private:
    IStorePackages& m_store;
    CorePackageTypes::CPackagePtr m_package;
};
