#pragma once
// A package kind whose family and type id are fixed by the type: over
// CNetPackage (the body goes through the blob part) or over CPackage (the
// kind writes its body itself in Serialise).

#include "packages/NetPackage.h"
#include "packages/Package.h"

#include <cstdint>

namespace CorePackageTypes
{
template <uint8_t Family, uint8_t TypeId, typename Base = CNetPackage> class CTypedPackage : public Base
{
public:
    static constexpr uint8_t kFamily = Family;
    static constexpr uint8_t kTypeId = TypeId;
    static constexpr PackageKey Key() noexcept { return PackageKey(Family, TypeId); }

    CTypedPackage() : Base(Family, TypeId) {}
    CTypedPackage(const CTypedPackage& other) = default;
};
}
