#include "packages/ModulePackageKinds.h"

#include "packages/NetPackageBundle.h"
#include "packages/NetPackageFactory.h"
#include "packages/OrderHistoryRecord.h"
#include "packages/OrderTrackingRecord.h"
#include "packages/SettlementPricePackage.h"
#include "packages/VeskNotification.h"
#include "packages/ZentryWorkbookUpdateNotification.h"

namespace CorePackageTypes
{
void RegisterModulePackageKinds(INetPackageFactory& factory)
{
    RegisterPackageKind<OrderTrackingTypes::COrderTrackingPackage>(factory);
    RegisterPackageKind<OrderTrackingTypes::COrderHistoryPackage>(factory);
    RegisterPackageKind<CZentryWorkbookUpdateNotification>(factory);
    RegisterPackageKind<CVeskNotification>(factory);
    RegisterPackageKind<CNetPackageBundle>(factory);
    RegisterPackageKind<CSettlementPricePackage>(factory);
}
}
