// Reads price records from arbitrary bytes with the fixed-layout reader:
// every read must end in a success flag, never a crash or an overrun. A
// record that reads writes again at its measured size, and what it writes
// reads back and writes the same bytes again.
#include "Check.h"
#include "StartUp.h"

#include "records/BlobField.h"
#include "records/RecordExtensionMembers.h"
#include "records/ZQRecord.h"
#include "records/ZQRecordLegacySerializer.h"
#include "records/ZQRecordOperations.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
using fuzzsupport::Check;

std::vector<uint8_t> Write(const CZQRecord& record, int32_t encoding)
{
    CBlobField out(nullptr, encoding);
    const uint32_t size = CZQRecordLegacySerializer().GetSize(out, record);
    Check(out.Allocate(size));
    Check(CZQRecordLegacySerializer().Write(record, out));
    Check(out.GetPosition() == size);
    const uint8_t* bytes = nullptr;
    uint32_t written = 0;
    out.GetBuffer(bytes, written);
    return std::vector<uint8_t>(bytes, bytes + written);
}

bool Read(const uint8_t* data, size_t size, int32_t encoding, CZQRecord& record)
{
    CBlobField blob;
    blob.AssignCopy(data, static_cast<uint32_t>(size), encoding);
    return CZQRecordLegacySerializer().Read(record, blob);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::RecordStartUp();
    if (size == 0 || size > 1 << 20)
        return 0;
    // The first byte picks the blob's string encoding (ANSI, UTF-8, UTF-16).
    const int32_t encoding = 1 + data[0] % 3;
    CZQRecord record;
    if (!Read(data + 1, size - 1, encoding, record))
        return 0;
    const std::vector<uint8_t> first = Write(record, encoding);
    CZQRecord again;
    Check(Read(first.data(), first.size(), encoding, again));
    Check(Write(again, encoding) == first);
    return 0;
}
