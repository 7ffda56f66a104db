// The ticker objects' workbook records (deal ticker, ticker and market event
// ticker, with their base records, instruments and message template) over
// arbitrary bytes, read with and without class tags and with a file length
// taken from the first byte. Reading succeeds or throws the archive's
// error, never crashes; what reads stores, reads back and stores again to
// the same bytes.
#include "ArchiveFuzzing.h"

#include "features/ticker/DealTickerInterest.h"
#include "features/ticker/MarketEventInterest.h"
#include "platform/framework/Archive.h"
#include "records/SerializationContext.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using CTickerFuzzContext = CFixedRangeSerializationContext<0, 1, 0>;

std::unique_ptr<CTickerInterestBase> MakeTickerObject(uint32_t kind)
{
    // Objects without an interest context: no session, no timed callbacks.
    switch (kind % 3)
    {
    case 0:
        return std::make_unique<CDealTickerInterest>(nullptr);
    case 1:
        return std::make_unique<CTickerInterest>(nullptr);
    default:
        return std::make_unique<CMarketEventInterest>(nullptr);
    }
}

bool ReadTickerObject(CTickerInterestBase& object, const std::vector<uint8_t>& bytes, uint64_t fileLength, uint32_t version)
{
    fuzzarchive::CFileLengthStream stream(bytes, fileLength);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    fuzzarchive::CPlainRelocator relocator;
    try
    {
        object.Serialize(relocator, nullptr, archive, CTickerFuzzContext(version));
        return true;
    }
    catch (const platform::ArchiveError&)
    {
        return false;
    }
}

std::vector<uint8_t> WriteTickerObject(CTickerInterestBase& object)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    fuzzarchive::CPlainRelocator relocator;
    object.Serialize(relocator, nullptr, archive, CTickerFuzzContext());
    return stream.Bytes();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 1 << 20)
        return 0;
    const std::vector<uint8_t> bytes(data + 2, data + size);
    const uint32_t version = data[0] & 1;             // 0: no class tags
    const uint64_t fileLength = (data[0] >> 1) * 64u; // 0: no file
    const uint32_t kind = data[1];

    std::unique_ptr<CTickerInterestBase> object = MakeTickerObject(kind);
    if (ReadTickerObject(*object, bytes, fileLength, version))
    {
        const std::vector<uint8_t> written = WriteTickerObject(*object);
        std::unique_ptr<CTickerInterestBase> again = MakeTickerObject(kind);
        if (!ReadTickerObject(*again, written, written.size(), 1) || WriteTickerObject(*again) != written)
            std::abort();
    }
    return 0;
}
