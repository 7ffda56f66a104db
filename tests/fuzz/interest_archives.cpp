// The records an interest keeps in a workbook beside its cells: its message
// template and its field lists (bid and ask sides, server details), over
// arbitrary bytes, read with and without class tags. Reading succeeds or
// fails with the archive's error, never crashes; what reads stores, reads
// back and stores again to the same bytes.
#include "grid/interests/BidAskFieldsList.h"
#include "grid/interests/ServerDetailsInterestFieldList.h"
#include "grid/interests/SingleMessage.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace
{
using CInterestFuzzContext = CFixedRangeSerializationContext<0, 1, 0>;

// One of the three records, made afresh for each read.
template <typename Record> bool ReadInterestRecord(Record& record, const std::vector<uint8_t>& bytes, uint32_t version)
{
    platform::MemoryStream stream(bytes);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    CInterestFuzzContext context(version);
    try
    {
        if constexpr (std::is_void_v<decltype(record.Serialize(archive, context))>)
        {
            record.Serialize(archive, context);
            return true;
        }
        else
            return record.Serialize(archive, context);
    }
    catch (const platform::ArchiveError&)
    {
        return false;
    }
}

template <typename Record> std::vector<uint8_t> WriteInterestRecord(Record& record)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    record.Serialize(archive, CInterestFuzzContext());
    return stream.Bytes();
}

template <typename Record> void RoundTrip(const std::vector<uint8_t>& bytes, uint32_t version)
{
    Record record;
    if (!ReadInterestRecord(record, bytes, version))
        return;
    const std::vector<uint8_t> written = WriteInterestRecord(record);
    Record again;
    if (!ReadInterestRecord(again, written, 1) || WriteInterestRecord(again) != written)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    const uint32_t version = data[0] & 1; // 0: no class tags
    switch ((data[0] >> 1) % 3)
    {
    case 0:
        RoundTrip<CSingleMessage>(bytes, version);
        break;
    case 1:
        RoundTrip<CBidAskFieldsList>(bytes, version);
        break;
    default:
        RoundTrip<CServerDetailsInterestFieldList>(bytes, version);
        break;
    }
    return 0;
}
