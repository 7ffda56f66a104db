// A group filter's workbook record over arbitrary bytes, read with and
// without class tags and with a file length taken from the first byte, and
// its details form from values cut out of the same bytes. Reading succeeds
// or throws the archive's error, never crashes; what reads stores and reads
// back to an equal filter.
#include "ArchiveFuzzing.h"

#include "grid/objects/GroupFilter.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"
#include "settings/PersistableDetails.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using CGroupFilterFuzzContext = CFixedRangeSerializationContext<0, 1, 0>;

bool ReadGroupFilter(CGroupFilter& filter, const std::vector<uint8_t>& bytes, uint64_t fileLength, uint32_t version)
{
    fuzzarchive::CFileLengthStream stream(bytes, fileLength);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    try
    {
        filter.Serialize(archive, CGroupFilterFuzzContext(version));
        return true;
    }
    catch (const platform::ArchiveError&)
    {
        return false;
    }
}

std::vector<uint8_t> WriteGroupFilter(CGroupFilter& filter)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    filter.Serialize(archive, CGroupFilterFuzzContext());
    return stream.Bytes();
}

// The bytes cut into the filter's keys: "GroupFilter", the two counts and a
// few numbered locators, each taking a length byte and that many bytes.
void FillDetails(CPersistableDetails& details, const uint8_t* data, size_t size)
{
    const std::wstring keys[] = {L"GroupFilter", L"FilteredInstLocators", L"OrderedInstLocators",
                                 L"IL 0",        L"IL 1",                 L"IL 2",
                                 L"IL 3"};
    size_t at = 0;
    for (const std::wstring& key : keys)
    {
        if (at >= size)
            return;
        const uint8_t wanted = data[at++];
        const size_t length = std::min<size_t>(wanted % 32, size - at);
        details.SetBinary(key, data + at, length);
        at += length;
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    const uint32_t version = data[0] & 1;             // 0: no class tags
    const uint64_t fileLength = (data[0] >> 1) * 64u; // 0: no file

    CPersistableDetails details(L"GroupFilter");
    FillDetails(details, data + 1, size - 1);
    CGroupFilter fromDetails;
    fromDetails.Load(details);
    CPersistableDetails saved(L"GroupFilter");
    fromDetails.Save(saved);
    CGroupFilter reloaded;
    reloaded.Load(saved);
    if (!reloaded.IsEqual(fromDetails))
        std::abort();

    CGroupFilter filter;
    if (!ReadGroupFilter(filter, bytes, fileLength, version))
        return 0;
    const std::vector<uint8_t> written = WriteGroupFilter(filter);
    CGroupFilter again;
    if (!ReadGroupFilter(again, written, written.size(), 1) || !again.IsEqual(filter) ||
        WriteGroupFilter(again) != written)
        std::abort();
    return 0;
}
