// Watch-list records over arbitrary bytes: the first byte chooses the column
// catalogue or the instrument set. Reading either succeeds or throws the
// archive's error, never crashes; what reads stores and reads back the same.
#include "grid/watchlist/WatchListColumns.h"
#include "grid/watchlist/WatchListInstSet.h"
#include "tests/fuzz/ArchiveFuzzing.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
using CContext = CFixedRangeSerializationContext<1, 1, 0>;

template <typename T, typename... Extra> bool Read(T& object, const std::vector<uint8_t>& bytes, Extra&... extra)
{
    platform::MemoryStream stream(bytes);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    try
    {
        object.Serialize(archive, CContext(1), extra...);
        return true;
    }
    catch (const platform::ArchiveError&)
    {
        return false;
    }
}

template <typename T, typename... Extra> std::vector<uint8_t> Write(T& object, Extra&... extra)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    object.Serialize(archive, CContext(), extra...);
    return stream.Bytes();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] % 2 == 0)
    {
        CWatchListColumns columns;
        if (!Read(columns, bytes))
            return 0;
        const std::vector<uint8_t> written = Write(columns);
        CWatchListColumns again;
        if (!Read(again, written) || Write(again) != written)
            std::abort();
        return 0;
    }
    fuzzarchive::CPlainRelocator relocator;
    CWatchListInstSet set;
    if (!Read(set, bytes, relocator))
        return 0;
    const std::vector<uint8_t> written = Write(set, relocator);
    CWatchListInstSet again;
    if (!Read(again, written, relocator) || again.GetInstruments() != set.GetInstruments() ||
        again.GetAccountKey() != set.GetAccountKey())
        std::abort();
    return 0;
}
