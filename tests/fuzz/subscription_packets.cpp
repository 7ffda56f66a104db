// Reads untrusted bytes as the body of the instrument subscription package
// (3/103). Nothing may crash or exhaust memory; a body that reads is written
// again and must read back.
#include "PackageRoundTrip.h"

#include "packages/NetPackageFactory.h"
#include "prices/registry/UpdateInstLocSubscriptionsPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSerializerContainer serializers;
    const auto make = [&](CorePackageTypes::CPackagePtr& out, const uint8_t* body, uint32_t length) {
        CorePackageTypes::CreateNetPackage<CUpdateInstLocSubscriptionsPacket>(out, body, length, serializers, 3);
    };
    fuzzsupport::RoundTripPackage(make, data, static_cast<uint32_t>(size), serializers, 3);
    return 0;
}
