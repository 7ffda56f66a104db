#pragma once
// The start-up registration of the static-data container packages whose
// records this folder holds, made by the application module before the first
// connection opens (beside RegisterTradingDBPackageKinds, which registers the
// action results and the password information).

namespace CorePackageTypes
{
class INetPackageFactory;
}

// The broker price-format associations (3/107), the permissions (3/39), the
// instrument sets (3/53) and the price sorters (3/55).
void RegisterStaticDataPackageKinds(CorePackageTypes::INetPackageFactory& factory);
