// Watch-list records over arbitrary bytes: the first byte chooses the column
// catalogue or the instrument set. Reading either succeeds or throws the
// archive's error, never crashes; what reads stores and reads back the same.
#include "grid/watchlist/WatchListColumns.h"
#include "grid/watchlist/WatchListInstSet.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
using CContext = CFixedRangeSerializationContext<1, 1, 0>;

template <typename T> bool Read(T& object, const std::vector<uint8_t>& bytes)
{
    platform::MemoryStream stream(bytes);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    try
    {
        object.Serialize(archive, CContext(1));
        return true;
    }
    catch (const platform::ArchiveError&)
    {
        return false;
    }
}

template <typename T> std::vector<uint8_t> Write(T& object)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    object.Serialize(archive, CContext());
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
    CWatchListInstSet set;
    if (!Read(set, bytes))
        return 0;
    const std::vector<uint8_t> written = Write(set);
    CWatchListInstSet again;
    if (!Read(again, written) || again.GetInstruments() != set.GetInstruments() ||
        again.GetAccountKey() != set.GetAccountKey())
        std::abort();
    return 0;
}
