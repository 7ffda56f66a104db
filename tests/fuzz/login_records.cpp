// Login package bodies: the login request a server reads, the login
// response and the disconnection notice a client reads. The first byte picks
// the kind, the second the string encoding; the rest is the body. A body
// that reads is written again and must read back to the same package;
// nothing may crash.
#include "PackageRoundTrip.h"

#include "packages/NetPackageFactory.h"
#include "records/SerializerContainer.h"
#include "session/ConnectionRecord.h"
#include "session/DisconnectionRecord.h"
#include "session/ServerLoginResponse.h"

#include <cstdint>
#include <iterator>
#include <vector>

namespace
{
using namespace CorePackageTypes;

const PackageKey kLoginKinds[] = {CConnectionRecord::Key(), CServerLoginResponse::Key(), CDisconnectionRecord::Key()};

const INetPackageFactory& LoginFactory()
{
    static INetPackageFactory* const factory = [] {
        auto* made = new INetPackageFactory;
        RegisterPackageKind<CConnectionRecord>(*made);
        RegisterPackageKind<CServerLoginResponse>(*made);
        RegisterPackageKind<CDisconnectionRecord>(*made);
        return made;
    }();
    return *factory;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 1 << 20)
        return 0;
    const PackageKey key = kLoginKinds[data[0] % std::size(kLoginKinds)];
    const int32_t encoding = data[1] % 5;
    static CSerializerContainer serializers;
    const auto make = [key, encoding](CPackagePtr& package, const uint8_t* body, uint32_t length) {
        LoginFactory().Create(package, key, body, length, serializers, encoding);
    };
    // The login response carries the server's clock, which its writer sets
    // to the moment of writing: that one need only read back.
    const auto same = [](const CPackage& package, const std::vector<uint8_t>& written, const CPackage&,
                         const std::vector<uint8_t>& rewritten) {
        return package.GetKey() == CServerLoginResponse::Key() || written == rewritten;
    };
    fuzzsupport::RoundTripPackage(make, data + 2, static_cast<uint32_t>(size - 2), serializers, encoding, same);
    return 0;
}
