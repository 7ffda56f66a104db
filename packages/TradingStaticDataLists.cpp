#include "packages/TradingStaticDataLists.h"

#include "packages/NetPackageFactory.h"

void RegisterTradingStaticDataPackages(CorePackageTypes::INetPackageFactory& factory)
{
    CorePackageTypes::RegisterPackageKind<CAliasBundleListPackage>(factory);
    CorePackageTypes::RegisterPackageKind<COstraStringLookupListPackage>(factory);
    CorePackageTypes::RegisterPackageKind<CSeriesOfSessionsListPackage>(factory);
}
