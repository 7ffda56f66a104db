#include "staticdata/instruments/InstCollectionListPackage.h"

#include "packages/NetPackageFactory.h"
#include "staticdata/instruments/ICOLDeltaListPackage.h"

void RegisterInstCollectionPackageKinds(CorePackageTypes::INetPackageFactory& factory)
{
    CorePackageTypes::RegisterPackageKind<CInstCollectionListPackage>(factory);
    CorePackageTypes::RegisterPackageKind<CICOLDeltaListPackage>(factory);
}
