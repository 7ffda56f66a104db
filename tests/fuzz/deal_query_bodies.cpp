// Deal query and deal results bodies read through their reading
// constructors, in a session that negotiated both deal-record members. The
// first byte picks the kind, the rest is the body. A body that reads is
// written again and must read back to a package that writes the same bytes;
// nothing may crash.
#include "DealRecordSession.h"
#include "PackageRoundTrip.h"

#include "packages/GetDealsForInstPackage.h"
#include "packages/GetDealsPackage.h"
#include "packages/GetDealsResultsPackage.h"

#include <cstdlib>
#include <memory>

namespace
{
using namespace CorePackageTypes;

CSerializerContainer& QueryContainer()
{
    return fuzzsupport::DealRecordSession();
}

template <typename P> std::unique_ptr<P> Read(const uint8_t* body, uint32_t length)
{
    try
    {
        return std::make_unique<P>(body, length, QueryContainer(), 3);
    }
    catch (const CPackage::XBadPackageData&)
    {
        return nullptr;
    }
}

template <typename P> void RoundTrip(const uint8_t* body, uint32_t length)
{
    const std::unique_ptr<P> package = Read<P>(body, length);
    if (!package)
        return;
    const std::vector<uint8_t> written = fuzzsupport::WritePackage(*package, QueryContainer(), 3);
    const std::unique_ptr<P> back = Read<P>(written.data(), static_cast<uint32_t>(written.size()));
    if (!back || fuzzsupport::WritePackage(*back, QueryContainer(), 3) != written)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const auto length = static_cast<uint32_t>(size - 1);
    switch (data[0] % 3)
    {
    case 0:
        RoundTrip<CGetDealsPackage>(data + 1, length);
        break;
    case 1:
        RoundTrip<CGetDealsForInstPackage>(data + 1, length);
        break;
    default:
        RoundTrip<CGetDealsResultsPackage>(data + 1, length);
        break;
    }
    return 0;
}
