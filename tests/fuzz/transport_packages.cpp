// Transport package bodies: handshakes, result headers, the sealed key
// exchange package and the server time. The first byte picks the kind, the
// second the string encoding; the rest is the body. A body that reads is
// written again and must read back to the same package; nothing may crash.
#include "PackageRoundTrip.h"

#include "NetUtils/TransportPackageKinds.h"
#include "packages/NetPackageFactory.h"
#include "packages/TimeRecord.h"
#include "records/SerializerContainer.h"

#include <cstdint>
#include <iterator>
#include <vector>

namespace
{
using namespace CorePackageTypes;

const PackageKey kTransportKinds[] = {PackageKey(1, 1),  PackageKey(1, 2),  PackageKey(1, 3),   PackageKey(1, 5),
                             PackageKey(1, 10), PackageKey(1, 11), PackageKey(1, 51), PackageKey(1, 200),
                             PackageKey(3, 3)};

const INetPackageFactory& TransportFactory()
{
    static INetPackageFactory* const factory = [] {
        auto* made = new INetPackageFactory;
        TransportPackages::RegisterTransportPackageKinds(*made);
        RegisterPackageKind<CTimeRecord>(*made);
        return made;
    }();
    return *factory;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 1 << 20)
        return 0;
    const PackageKey key = kTransportKinds[data[0] % std::size(kTransportKinds)];
    const int32_t encoding = data[1] % 5;
    static CSerializerContainer serializers;
    const auto make = [key, encoding](CPackagePtr& package, const uint8_t* body, uint32_t length) {
        TransportFactory().Create(package, key, body, length, serializers, encoding);
    };
    // The key exchange package is sealed afresh at every write: that one
    // need only read back.
    const auto same = [](const CPackage& package, const std::vector<uint8_t>& written, const CPackage&,
                         const std::vector<uint8_t>& rewritten) {
        return package.GetKey() == PackageKey(1, 200) || written == rewritten;
    };
    fuzzsupport::RoundTripPackage(make, data + 2, static_cast<uint32_t>(size - 2), serializers, encoding, same);
    return 0;
}
