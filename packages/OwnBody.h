#pragma once
// Bodies of the kinds that write themselves (typed kinds over CPackage):
// encoded through a blob of their own into the connection's memory, and read
// in their reading constructors from the received bytes, which the blob only
// borrows.

#include "packages/PackageBody.h"
#include "records/BlobField.h"

#include <cstdint>
#include <utility>

class CSerializerContainer;

namespace CorePackageTypes
{
class CYouLaterAllocator;

// size(blob) measures the body with the blob's encoding; write(blob) writes
// it. The length reported is the number of bytes written.
template <typename Sizer, typename Writer>
bool SerialiseOwnBody(CYouLaterAllocator& allocator, uint32_t& length, CSerializerContainer& serializers,
                      int32_t encoding, Sizer&& size, Writer&& write)
{
    CBlobField blob(&serializers, encoding);
    return SerialiseIntoAllocation(blob, allocator, size(blob), length, std::forward<Writer>(write));
}

// read(blob) over the received bytes; its result.
template <typename Reader>
bool ReadOwnBody(const uint8_t* data, uint32_t length, CSerializerContainer& serializers, int32_t encoding,
                 Reader&& read)
{
    CBlobField blob(&serializers, encoding);
    CLentBuffer lent(blob, data, length);
    return read(blob);
}

// The whole body is one section holding a version byte and nothing this
// client reads: writes version 1; reads accept any version but 0 and skip
// the rest.
bool WriteVersionOnlySection(CBlobField& blob);
bool ReadVersionOnlySection(CBlobField& blob);
constexpr uint32_t kVersionOnlySectionSize = 5;
}
