#pragma once
// A package whose body is written and read through its own blob: each kind
// measures its body (GetSerialisedSize) and implements WriteBody and ReadBody
// over the blob part. Bodies are encoded straight into the connection's send
// buffer and decoded in place from the receive buffer.
//
// Standard body: one section (32-bit length), a version byte, then the kind's
// fields; readers refuse versions below their minimum and skip what a newer
// writer appended.

#include "packages/Package.h"
#include "records/BlobField.h"

#include <cstdint>

namespace CorePackageTypes
{
class CNetPackage : public CPackage, public CBlobField
{
public:
    CNetPackage(const CNetPackage& other);
    ~CNetPackage() override;

    // A net package writes nothing here: the length is 0 and the result
    // false, so the sender calls SerialiseBody instead.
    bool Serialise(CYouLaterAllocator& allocator, uint32_t& length, CSerializerContainer& serializers,
                   const int32_t& encoding) override;

    // The body's size in bytes, strings counted as UTF-16.
    virtual uint32_t GetSerialisedSize() const = 0;
    static constexpr uint32_t BaseSerialisedSize() noexcept { return 0; }

    // The body writer and reader of the kind, at the blob's cursor.
    virtual bool WriteBody() = 0;
    virtual bool ReadBody() = 0;

    // The blob's own header slots are the body writer and reader here.
    bool WriteHeader() final { return WriteBody(); }
    bool SkipHeader() final { return ReadBody(); }

    // Encodes the body into allocator memory with the encoding and the
    // serializers; the length reported is the number of bytes written.
    bool SerialiseBody(CYouLaterAllocator& allocator, uint32_t& length, CSerializerContainer& serializers,
                       const int32_t& encoding);
    // Fills a freshly made package from a received body; throws
    // XBadPackageData when the body cannot be read.
    void Deserialise(const uint8_t* data, uint32_t length, CSerializerContainer& serializers, const int32_t& encoding);

    // Another package as a part of this body: a 32-bit length that counts
    // itself and the inner body, then the inner body. The writer stores the
    // bytes the inner package really wrote; the reader refuses a length
    // below 4 or beyond the bytes left without moving the cursor, and moves
    // past exactly the announced length.
    bool WriteEmbedded(CNetPackage& inner);
    bool ReadEmbedded(CNetPackage& inner);

protected:
    CNetPackage(uint8_t family, uint8_t typeId) noexcept;

    // The first step of every body writer and reader; the reader starts at
    // the beginning of the body.
    bool BeginWrite() noexcept { return true; }
    bool BeginRead() noexcept
    {
        SeekToBegin();
        return true;
    }
};

// A 27-byte package header inside a body, shaped like the wire header with
// the header word, flags and checks 0: the 32-bit length, 0, the byte 0x64,
// the family, the type id, then four 32-bit zeros. False, writing nothing,
// when the 27 bytes do not fit.
bool WriteEmbeddedPackageHeader(CBlobField& blob, uint8_t family, uint8_t typeId, uint32_t length);
constexpr uint32_t kEmbeddedPackageHeaderSize = 27;
}
