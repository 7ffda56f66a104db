#include "NetUtils/TransportPackageKinds.h"

#include "NetUtils/HandShakePackage.h"
#include "NetUtils/NetCryptoPackage.h"
#include "NetUtils/ResultHeaderPackage.h"
#include "packages/NetPackageFactory.h"

namespace TransportPackages
{
void RegisterTransportPackageKinds(CorePackageTypes::INetPackageFactory& factory)
{
    for (const uint8_t typeId : CHandShakePackage::kTypeIds)
        factory.Register(CorePackageTypes::PackageKey(CHandShakePackage::kFamily, typeId),
                         [typeId](CorePackageTypes::CPackagePtr& out, const uint8_t* body, uint32_t length,
                                  CSerializerContainer& serializers, const int32_t& encoding) {
                             auto package = CorePackageTypes::AdoptPackage(new CHandShakePackage(typeId, encoding));
                             package->Deserialise(body, length, serializers, encoding);
                             out = std::move(package);
                         });
    CorePackageTypes::RegisterPackageKind<CResultHeaderPackage>(factory);
    CorePackageTypes::RegisterPackageKind<CNetCryptoPackage>(factory);
}
}
