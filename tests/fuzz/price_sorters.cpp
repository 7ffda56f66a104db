// Reads untrusted bytes as the body of the price sorter list (3/55), with the
// string encoding the first byte picks. Nothing may crash or exhaust memory;
// every sorter that reads orders a few records, walks its node tree, and the
// list writes again and reads back.
#include "PackageRoundTrip.h"
#include "StartUp.h"

#include "records/ZQRecord.h"
#include "staticdata/sorting/PriceSorter.h"
#include "staticdata/tradingdb/StaticDataPackageKinds.h"
#include "packages/NetPackageFactory.h"

#include <algorithm>
#include <vector>

namespace
{
const CorePackageTypes::INetPackageFactory& SorterFactory()
{
    static CorePackageTypes::INetPackageFactory factory;
    static const bool registered = [] {
        fuzzsupport::RecordStartUp();
        RegisterStaticDataPackageKinds(factory);
        return true;
    }();
    (void)registered;
    return factory;
}

void UseSorter(const PriceSorting::CPriceSorter& sorter)
{
    const CInstLocator instrument(3, 0, 0, 0, 0);
    std::vector<CZQRecord> records;
    const uint32_t states[] = {ZQS_FIRM, ZQS_INDICATIVE, ZQS_WITHHELD, ZQS_FIRM | ZQS_IMPLIED};
    for (int i = 0; i < 8; ++i)
    {
        CZQRecord& record = records.emplace_back(instrument, i % 2 ? kBidSide : kAskSide);
        record.SetBidAskPrice(record.GetSide(), CZQRecord::CPrice(100 + i % 3));
        record.SetState(states[i % 4]);
        record.SetPriceLocator(CPriceLocator(CEngineId(1), COrderId(i)));
    }
    const auto& algorithm = sorter.GetAlgorithm();
    std::sort(records.begin(), records.end(),
              [&](const CZQRecord& a, const CZQRecord& b) { return algorithm.Less(a, b); });
    for (size_t i = 1; i < records.size(); ++i)
        if (algorithm.Less(records[i], records[i - 1]) || algorithm.Compare(records[i - 1], records[i]) > 2)
            std::abort();
    (void)algorithm.HasSamePriceLine(records[0], records[1]);
    (void)PriceSorting::OrdersAsksByAscendingPrice(algorithm, instrument);
    size_t steps = 0;
    for (auto at = algorithm.Begin(); at != algorithm.End(); ++at)
        if (++steps > 100000)
            std::abort();
    if (!(PriceSorting::CPriceSorter(sorter) == sorter))
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int32_t encoding = 1 + data[0] % 3;
    CSerializerContainer& serializers = fuzzsupport::SessionSerializers(fuzzsupport::RecordStartUp());
    const auto make = [&](CorePackageTypes::CPackagePtr& out, const uint8_t* body, uint32_t length) {
        SorterFactory().Create(out, CPriceSorterListPackage::Key(), body, length, serializers, encoding);
    };
    const CorePackageTypes::CPackagePtr package = fuzzsupport::ReadPackage(make, data + 1, static_cast<uint32_t>(size - 1));
    if (!package)
        return 0;
    for (const auto& sorter : static_cast<const CPriceSorterListPackage&>(*package).GetRecords())
        UseSorter(sorter);
    fuzzsupport::RoundTripPackage(make, data + 1, static_cast<uint32_t>(size - 1), serializers, encoding);
    return 0;
}
