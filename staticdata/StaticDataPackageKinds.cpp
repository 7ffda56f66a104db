#include "staticdata/StaticDataPackageKinds.h"

#include "packages/NetPackageFactory.h"
#include "staticdata/PriceSorter.h"

void RegisterStaticDataPackageKinds(CorePackageTypes::INetPackageFactory& factory)
{
    CorePackageTypes::RegisterPackageKind<CPriceSorterListPackage>(factory);
}
