#include "staticdata/InstCollectionListPackage.h"

#include "packages/NetPackageFactory.h"

void RegisterInstCollectionPackageKinds(CorePackageTypes::INetPackageFactory& factory)
{
    CorePackageTypes::RegisterPackageKind<CInstCollectionListPackage>(factory);
}
