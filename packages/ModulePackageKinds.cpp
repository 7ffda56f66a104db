#include "packages/ModulePackageKinds.h"

#include "packages/NetPackageFactory.h"
#include "packages/OrderTrackingRecord.h"

namespace CorePackageTypes
{
void RegisterModulePackageKinds(INetPackageFactory& factory)
{
    RegisterPackageKind<OrderTrackingTypes::COrderTrackingPackage>(factory);
}
}
