// The workbook's filter manager record over arbitrary bytes, read with and
// without class tags and with a file length taken from the first byte.
// Reading succeeds or throws the archive's error, never crashes; what reads
// stores and reads back to the same bytes.
#include "ArchiveFuzzing.h"

#include "grid/interests/FilterMan.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
using CFilterFuzzContext = CFixedRangeSerializationContext<0, 1, 0>;

bool ReadFilters(FilterMan& manager, const std::vector<uint8_t>& bytes, uint64_t fileLength, uint32_t version)
{
    fuzzarchive::CFileLengthStream stream(bytes, fileLength);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    fuzzarchive::CPlainRelocator relocator;
    CFilterFuzzContext context(version);
    try
    {
        manager.Serialize(relocator, archive, context);
        return true;
    }
    catch (const platform::ArchiveError&)
    {
        return false;
    }
}

std::vector<uint8_t> WriteFilters(FilterMan& manager)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    fuzzarchive::CPlainRelocator relocator;
    CFilterFuzzContext context;
    manager.Serialize(relocator, archive, context);
    return stream.Bytes();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    const uint32_t version = data[0] & 1;               // 0: no class tags
    const uint64_t fileLength = (data[0] >> 1) * 64u;   // 0: no file
    FilterMan manager(true);
    if (!ReadFilters(manager, bytes, fileLength, version))
        return 0;
    const std::vector<uint8_t> written = WriteFilters(manager);
    FilterMan again(true);
    if (!ReadFilters(again, written, written.size(), 1) || WriteFilters(again) != written)
        std::abort();
    return 0;
}
