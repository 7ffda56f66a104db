#include "staticdata/StaticDataPackageKinds.h"

#include "packages/NetPackageFactory.h"
#include "packages/StaticDataLists.h"
#include "staticdata/InstrumentSetRecord.h"
#include "staticdata/PermissionsMgr.h"
#include "staticdata/PriceSorter.h"

void RegisterStaticDataPackageKinds(CorePackageTypes::INetPackageFactory& factory)
{
    CorePackageTypes::RegisterPackageKind<CBPFAssociationListPackage>(factory);
    CorePackageTypes::RegisterPackageKind<CPermissionsListPackage>(factory);
    CorePackageTypes::RegisterPackageKind<CInstrumentSetListPackage>(factory);
    CorePackageTypes::RegisterPackageKind<CPriceSorterListPackage>(factory);
}
