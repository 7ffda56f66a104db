// Reads deal records from arbitrary bytes, through the fixed-layout
// serializer alone and through the type-12 dynamic serializer of a session
// that negotiated both deal-record members: every read ends in a success
// flag, and a record that reads back writes again at its measured size and
// reads back to the same bytes.
#include "Check.h"
#include "DealRecordSession.h"

#include "records/BlobField.h"
#include "records/DealRecord.h"
#include "records/DealRecordLegacySerializer.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
using fuzzsupport::Check;

CSerializerContainer& DealContainer()
{
    return fuzzsupport::DealRecordSession();
}

std::vector<uint8_t> WriteMeasured(const CSerializer<CDealRecord>& serializer, const CDealRecord& deal)
{
    CBlobField sizing(&DealContainer(), StringEncodingUtf16);
    const uint32_t size = serializer.GetSize(sizing, deal);
    CBlobField blob(size, &DealContainer(), StringEncodingUtf16);
    Check(serializer.Write(deal, blob));
    Check(blob.GetPosition() == size);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    blob.GetBuffer(data, length);
    return std::vector<uint8_t>(data, data + length);
}

void RoundTrip(const CSerializer<CDealRecord>& serializer, const uint8_t* data, size_t size)
{
    CBlobField blob(&DealContainer());
    blob.AssignCopy(data, static_cast<uint32_t>(size), 0);
    CDealRecord deal;
    if (!serializer.Read(deal, blob))
        return;
    const std::vector<uint8_t> written = WriteMeasured(serializer, deal);
    CBlobField again(&DealContainer());
    again.AssignCopy(written.data(), static_cast<uint32_t>(written.size()), StringEncodingUtf16);
    CDealRecord back;
    Check(serializer.Read(back, again));
    Check(WriteMeasured(serializer, back) == written);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    RoundTrip(DealRecord::CDealRecordLegacySerializer(), data, size);
    RoundTrip(DealContainer().GetTyped<CDealRecord>(CDealRecord::kSerializerTypeId), data, size);
    return 0;
}
