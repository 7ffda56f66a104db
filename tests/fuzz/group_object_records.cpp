// An instrument group object's workbook record (with its base records and
// its group filter) over arbitrary bytes, read with and without class tags
// and with a file length taken from the first byte. Reading succeeds or
// throws the archive's error, never crashes; what reads stores, reads back
// and stores again to the same bytes.
#include "ArchiveFuzzing.h"

#include "grid/interests/InstrumentGroupInterest.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
using CGroupObjectFuzzContext = CFixedRangeSerializationContext<0, 1, 0>;

bool ReadGroupObject(CInstrumentGroupInterest& object, const std::vector<uint8_t>& bytes, uint64_t fileLength,
                     uint32_t version)
{
    fuzzarchive::CFileLengthStream stream(bytes, fileLength);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    fuzzarchive::CPlainRelocator relocator;
    try
    {
        object.Serialize(relocator, nullptr, archive, CGroupObjectFuzzContext(version));
        return true;
    }
    catch (const platform::ArchiveError&)
    {
        return false;
    }
}

std::vector<uint8_t> WriteGroupObject(CInstrumentGroupInterest& object)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    fuzzarchive::CPlainRelocator relocator;
    object.Serialize(relocator, nullptr, archive, CGroupObjectFuzzContext());
    return stream.Bytes();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    const uint32_t version = data[0] & 1;             // 0: no class tags
    const uint64_t fileLength = (data[0] >> 1) * 64u; // 0: no file
    const int32_t numbers = CInstrumentGroupInterest::GetNextObjectNumber();

    // Objects without an interest context: no session, no timed callbacks.
    CInstrumentGroupInterest object(nullptr);
    if (ReadGroupObject(object, bytes, fileLength, version))
    {
        const std::vector<uint8_t> written = WriteGroupObject(object);
        CInstrumentGroupInterest again(nullptr);
        if (!ReadGroupObject(again, written, written.size(), 1) || WriteGroupObject(again) != written)
            std::abort();
    }
    CInstrumentGroupInterest::SetNextObjectNumber(numbers);
    return 0;
}
