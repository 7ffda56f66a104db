#pragma once
// Encoding a body into the connection's memory and decoding one in place,
// shared by every package kind. A blob that borrows memory never frees it:
// CLentBuffer hands the memory to the blob and takes it back, whatever leaves
// the scope.

#include "records/BlobField.h"

#include <cstdint>
#include <cstring>

namespace CorePackageTypes
{
class CYouLaterAllocator;

class CLentBuffer
{
public:
    // The blob works on size bytes at data (cursor at their start) until the
    // lender goes; then it has its own buffer again, cursor at the start.
    CLentBuffer(CBlobField& blob, const uint8_t* data, uint32_t size) noexcept;
    ~CLentBuffer();
    CLentBuffer(const CLentBuffer&) = delete;
    CLentBuffer& operator=(const CLentBuffer&) = delete;

private:
    CBlobField& m_blob;
    uint8_t* m_own;
    uint32_t m_ownSize;
};

// Takes size bytes from the allocator (compression allowed), lets write()
// fill them through the blob and reports the bytes written as the body
// length. Room the writer left unused is zeroed, so no earlier buffer
// contents go out; on failure the whole room is zeroed and the length is 0.
// False when the allocator gives no memory or the writer fails.
bool SerialiseIntoAllocation(CBlobField& blob, CYouLaterAllocator& allocator, uint32_t size, uint32_t& length,
                             bool (*write)(void* context, CBlobField& blob), void* context);

template <typename Writer>
bool SerialiseIntoAllocation(CBlobField& blob, CYouLaterAllocator& allocator, uint32_t size, uint32_t& length,
                             Writer&& writer)
{
    return SerialiseIntoAllocation(
        blob, allocator, size, length,
        [](void* context, CBlobField& target) { return (*static_cast<Writer*>(context))(target); }, &writer);
}

// Reads a received body in place: read(blob) runs over the body's bytes with
// the session's serializers and string encoding, and its result is returned.
template <typename Reader>
bool ReadLentBody(const uint8_t* data, uint32_t length, CSerializerContainer& serializers, int32_t encoding,
                  Reader&& read)
{
    CBlobField blob(&serializers, encoding);
    CLentBuffer lent(blob, data, length);
    return read(blob);
}
}
