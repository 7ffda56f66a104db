// Reads untrusted bytes as the body of the instrument set list (3/53) or of
// the broker price-format association list (3/107), the first byte picking
// the kind and the string encoding. Nothing may crash or exhaust memory; a
// list that reads is copied, written again and must read back.
#include "PackageRoundTrip.h"

#include "packages/NetPackageFactory.h"
#include "packages/StaticDataLists.h"
#include "staticdata/tradingdb/InstrumentSetRecord.h"
#include "staticdata/tradingdb/StaticDataPackageKinds.h"

namespace
{
const CorePackageTypes::INetPackageFactory& SetFactory()
{
    static CorePackageTypes::INetPackageFactory factory;
    static const bool registered = [] {
        RegisterStaticDataPackageKinds(factory);
        return true;
    }();
    (void)registered;
    return factory;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const CorePackageTypes::PackageKey key =
        data[0] & 1 ? CBPFAssociationListPackage::Key() : CInstrumentSetListPackage::Key();
    const int32_t encoding = 1 + data[0] / 2 % 3;
    CSerializerContainer serializers;
    const auto make = [&](CorePackageTypes::CPackagePtr& out, const uint8_t* body, uint32_t length) {
        SetFactory().Create(out, key, body, length, serializers, encoding);
    };
    const auto package = fuzzsupport::ReadPackage(make, data + 1, static_cast<uint32_t>(size - 1));
    if (!package)
        return 0;
    if (const auto* sets = dynamic_cast<const CInstrumentSetListPackage*>(package.get()))
        for (const auto& set : sets->GetRecords())
        {
            const CInstrumentSetRecord copy(*set);
            (void)copy.CopyPriceSorters();
            (void)copy.CopyAliasBundles();
            (void)copy.CopySeriesOfSessions();
        }
    fuzzsupport::RoundTripPackage(make, data + 1, static_cast<uint32_t>(size - 1), serializers, encoding);
    return 0;
}
