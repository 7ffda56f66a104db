// Received package bodies through the package factory. The first byte picks
// the kind, the second the string encoding; the rest is the body. A body that
// reads is written again and must read back; nothing may crash.
#include "PackageRoundTrip.h"
#include "StartUp.h"

#include "packages/ModulePackageKinds.h"
#include "packages/NetPackageFactory.h"
#include "packages/Package.h"
#include "packages/PromptWorkbookUpdate.h"

#include <cstdint>
#include <iterator>
#include <memory>

namespace
{
using namespace CorePackageTypes;

const PackageKey kKinds[] = {{3, 1},  {3, 62}, {3, 63}, {3, 66}, {3, 67}, {3, 69},
                             {3, 97}, {5, 1},  {3, 65}, {3, 3},  {3, 35}, {3, 110}};

// The factory as start-up leaves it (and the workbook prompt, which no one
// registers, so that its bodies are read here too), and a session's
// serializers.
CSerializerContainer& Serializers()
{
    static const bool ready = [] {
        RegisterModulePackageKinds(GetNetPackageFactory());
        RegisterPackageKind<CPromptWorkbookUpdate>(GetNetPackageFactory());
        return true;
    }();
    (void)ready;
    return fuzzsupport::SessionSerializers(fuzzsupport::RecordStartUp());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 1 << 20)
        return 0;
    const PackageKey key = kKinds[data[0] % std::size(kKinds)];
    const int32_t encoding = data[1] % 4;
    const auto make = [key, encoding](CPackagePtr& package, const uint8_t* body, uint32_t length) {
        GetNetPackageFactory().Create(package, key, body, length, Serializers(), encoding);
    };
    fuzzsupport::RoundTripPackage(make, data + 2, static_cast<uint32_t>(size - 2), Serializers(), encoding);
    return 0;
}
