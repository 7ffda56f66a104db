#include "NetUtils/PacketHeader.h"

#include "foundation/Crc32.h"

uint32_t PacketHeader::ComputeHeaderCheck(const uint8_t* bytes, uint32_t length) noexcept
{
    CCrc32 crc(kPackageCheckSeed);
    crc.Update(bytes, length);
    return crc.GetValue() ^ kPackageCheckMask;
}

uint32_t PacketHeader::ComputeBodyCheck(const uint8_t* payload, uint32_t payloadLength, uint32_t trailer,
                                        const uint8_t* uncompressedLengthField) noexcept
{
    CCrc32 crc(kPackageCheckSeed);
    if (uncompressedLengthField)
        crc.Update(uncompressedLengthField, 4);
    crc.Update(payload, payloadLength);
    uint8_t trailerBytes[4];
    StoreLittleEndian32(trailerBytes, trailer);
    crc.Update(trailerBytes, 4);
    const uint32_t c = crc.GetValue() ^ kPackageCheckMask;
    const uint64_t product = uint64_t{c} * static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(trailer)));
    return static_cast<uint32_t>(product) ^ static_cast<uint32_t>(product >> 32);
}

PacketHeader PacketHeader::Load(const uint8_t* in) noexcept
{
    PacketHeader h;
    h.length = LoadLittleEndian32(in + kLengthOffset);
    h.headerWord = LoadLittleEndian32(in + kHeaderWordOffset);
    h.format = in[kFormatOffset];
    h.family = in[kFamilyOffset];
    h.typeId = in[kTypeIdOffset];
    h.flags = LoadLittleEndian32(in + kFlagsOffset);
    h.bodyCheck = LoadLittleEndian32(in + kBodyCheckOffset);
    h.headerCheck = LoadLittleEndian32(in + kHeaderCheckOffset);
    return h;
}

void PacketHeader::Store(uint8_t* out) const noexcept
{
    StoreLittleEndian32(out + kLengthOffset, length);
    StoreLittleEndian32(out + kHeaderWordOffset, headerWord);
    out[kFormatOffset] = format;
    out[kFamilyOffset] = family;
    out[kTypeIdOffset] = typeId;
    StoreLittleEndian32(out + kReservedOffset, 0);
    StoreLittleEndian32(out + kFlagsOffset, flags);
    StoreLittleEndian32(out + kBodyCheckOffset, bodyCheck);
    StoreLittleEndian32(out + kHeaderCheckOffset, ComputeHeaderCheck(out, kHeaderCheckOffset));
}
