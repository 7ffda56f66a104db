#include "staticdata/tradingdb/StaticDataPackageKinds.h"

#include "packages/NetPackageFactory.h"
#include "packages/StaticDataLists.h"
#include "staticdata/tradingdb/InstrumentSetRecord.h"
#include "staticdata/tradingdb/PermissionsMgr.h"
#include "staticdata/sorting/PriceSorter.h"

void RegisterStaticDataPackageKinds(CorePackageTypes::INetPackageFactory& factory)
{
    CorePackageTypes::RegisterPackageKind<CBPFAssociationListPackage>(factory);
    CorePackageTypes::RegisterPackageKind<CPermissionsListPackage>(factory);
    CorePackageTypes::RegisterPackageKind<CInstrumentSetListPackage>(factory);
    CorePackageTypes::RegisterPackageKind<CPriceSorterListPackage>(factory);
}
