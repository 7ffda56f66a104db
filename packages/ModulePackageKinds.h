#pragma once
// The package kinds the application module registers at start-up, after the
// factory's base kinds and the connection layer's and trading database's
// kinds, in the module's order.

namespace CorePackageTypes
{
class INetPackageFactory;

void RegisterModulePackageKinds(INetPackageFactory& factory);
}
