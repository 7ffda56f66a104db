// The price sheet wizard's display option records ("PSWGrid",
// "PSWCollapseMacros", "PSWSheetLayout", "PSWGridStyle") over arbitrary bytes; the first byte
// picks the record. A record either reads or fails with the archive's error,
// and what reads writes and reads back to the same bytes.
#include "features/wizard/CollapseMacros.h"
#include "features/wizard/Grid.h"
#include "features/wizard/GridStyle.h"
#include "features/wizard/PriceSheetLayout.h"
#include "platform/framework/Archive.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
template <typename T> std::vector<uint8_t> StoredOptions(T& options)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    options.Serialize(archive);
    return stream.Bytes();
}

template <typename T> void RoundTripOptions(const uint8_t* data, size_t size)
{
    T options;
    try
    {
        platform::MemoryStream stream(data, size);
        platform::Archive archive(stream, platform::Archive::Mode::load);
        options.Serialize(archive);
    }
    catch (const platform::ArchiveError&)
    {
        return;
    }
    const std::vector<uint8_t> written = StoredOptions(options);
    T again;
    platform::MemoryStream stream(written.data(), written.size());
    platform::Archive archive(stream, platform::Archive::Mode::load);
    again.Serialize(archive);
    if (StoredOptions(again) != written)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace nsWorkbookWiz::nsDisplayOptions;
    if (size == 0)
        return 0;
    switch (data[0] % 4)
    {
    case 0: RoundTripOptions<CGrid>(data + 1, size - 1); break;
    case 1: RoundTripOptions<CCollapseMacros>(data + 1, size - 1); break;
    case 2: RoundTripOptions<CPriceSheetLayout>(data + 1, size - 1); break;
    default: RoundTripOptions<CGridStyle>(data + 1, size - 1); break;
    }
    return 0;
}
