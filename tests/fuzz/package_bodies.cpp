// Received package bodies through the package factory. The first byte picks
// the kind, the second the string encoding; the rest is the body. A body that
// reads is written again and must read back; nothing may crash.
#include "PackageRoundTrip.h"

#include "packages/ModulePackageKinds.h"
#include "packages/NetPackageFactory.h"
#include "packages/Package.h"
#include "packages/PromptWorkbookUpdate.h"
#include "records/ActionMemberTypes.h"
#include "records/DealRecord.h"
#include "records/DealRecordFrontEndMetadata.h"
#include "records/DealRecordLegacySerializer.h"
#include "records/DealRecordMemberTypes.h"
#include "records/RecordExtensionMembers.h"
#include "records/SerializerContainer.h"
#include "records/ZQRecordLegacySerializer.h"
#include "records/ZQRecordOperations.h"

#include <cstdint>
#include <iterator>
#include <memory>

namespace
{
using namespace CorePackageTypes;

const PackageKey kKinds[] = {{3, 1}, {3, 62}, {3, 63}, {3, 66}, {3, 67}, {3, 69}, {3, 97}, {5, 1}, {3, 65}};

// The factory as start-up leaves it (and the workbook prompt, which no one
// registers, so that its bodies are read here too), and a session's
// serializers.
struct CSession
{
    CSession()
    {
        RegisterRecordExtensionMembers();
        InitialiseZQRecordOperations();
        RegisterDealRecordFrontEndMetadata();
        InitialiseDealRecordType();
        RegisterModulePackageKinds(GetNetPackageFactory());
        RegisterPackageKind<CPromptWorkbookUpdate>(GetNetPackageFactory());
        serializers.Insert(0, std::make_shared<CZQRecordLegacySerializer>());
        serializers.Insert(CDealRecord::kSerializerTypeId, std::make_shared<DealRecord::CDealRecordLegacySerializer>());
    }
    CSerializerContainer serializers;
};

CSerializerContainer& Serializers()
{
    static CSession session;
    return session.serializers;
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
