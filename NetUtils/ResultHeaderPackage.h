#pragma once
// The result header that precedes the results of a query (family 1, type id
// 51): one section holding the version byte 1, and the query-reply flag.

#include "packages/VersionOnlyPackage.h"

namespace TransportPackages
{
class CResultHeaderPackage : public CorePackageTypes::CVersionOnlyPackage<1, 51>
{
public:
    CResultHeaderPackage() { SetFlags(GetFlags() | FlagQueryReply); }
    CResultHeaderPackage(const CResultHeaderPackage& other) = default;

    CorePackageTypes::CPackagePtr Clone() const override
    {
        return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CResultHeaderPackage(*this));
    }
};
}
