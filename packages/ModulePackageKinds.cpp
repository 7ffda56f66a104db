#include "packages/ModulePackageKinds.h"

#include "packages/NetPackageFactory.h"
#include "packages/OrderHistoryRecord.h"
#include "packages/OrderTrackingRecord.h"

namespace CorePackageTypes
{
void RegisterModulePackageKinds(INetPackageFactory& factory)
{
    RegisterPackageKind<OrderTrackingTypes::COrderTrackingPackage>(factory);
    RegisterPackageKind<OrderTrackingTypes::COrderHistoryPackage>(factory);
}
}
