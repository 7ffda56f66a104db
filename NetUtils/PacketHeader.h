#pragma once
// The 27-byte header in front of every package on the wire (all integers
// little-endian):
//   0  total length, header and trailer included (top bit clear)
//   4  header word, carried for the package layer
//   8  format byte 0x64
//   9  family, 10 type id
//   11 reserved (0)
//   15 flags: 1 compressed, 2 body check present, 4 query reply
//   19 body check value (0 without a body check)
//   23 header check over bytes 0 to 22
// A compressed payload is the 32-bit uncompressed length, then one zlib
// stream; a package with a body check ends in a 4-byte trailer.
//
// A unit whose first 32-bit word has the top bit set is an 8-byte keepalive.

#include <cstdint>

// The check seed and final mask shared with the servers: the header check of
// the nine bytes "123456789" is then 0xFC891918 (CRC-32/BZIP2).
constexpr uint32_t kPackageCheckSeed = 0xFFFFFFFF;
constexpr uint32_t kPackageCheckMask = 0xFFFFFFFF;

struct PacketHeader
{
    static constexpr uint32_t kSize = 27;
    // The header and the first four payload bytes: what is read before the
    // header can be judged.
    static constexpr uint32_t kLeadSize = 31;
    static constexpr uint32_t kTrailerSize = 4;
    static constexpr uint8_t kFormat = 0x64;
    static constexpr uint32_t kKeepAliveBit = 0x80000000;
    static constexpr uint32_t kKeepAliveSize = 8;

    static constexpr uint32_t FlagCompressed = 1;
    static constexpr uint32_t FlagBodyCheck = 2;
    static constexpr uint32_t FlagQueryReply = 4;

    // Offsets of the fields.
    static constexpr uint32_t kLengthOffset = 0;
    static constexpr uint32_t kHeaderWordOffset = 4;
    static constexpr uint32_t kFormatOffset = 8;
    static constexpr uint32_t kFamilyOffset = 9;
    static constexpr uint32_t kTypeIdOffset = 10;
    static constexpr uint32_t kReservedOffset = 11;
    static constexpr uint32_t kFlagsOffset = 15;
    static constexpr uint32_t kBodyCheckOffset = 19;
    static constexpr uint32_t kHeaderCheckOffset = 23;
    static constexpr uint32_t kPayloadOffset = 27;
    static constexpr uint32_t kStreamOffset = 31;

    uint32_t length = 0;
    uint32_t headerWord = 0;
    uint8_t format = kFormat;
    uint8_t family = 0;
    uint8_t typeId = 0;
    uint32_t flags = 0;
    uint32_t bodyCheck = 0;
    uint32_t headerCheck = 0;

    // The header check of the bytes (bytes 0 to 22 of a header): the CRC-32
    // from the check seed, masked.
    static uint32_t ComputeHeaderCheck(const uint8_t* bytes, uint32_t length) noexcept;
    // The body check: the CRC-32 from the check seed over the uncompressed
    // length field (when given), the payload and the four trailer bytes as
    // they stand on the wire, masked, giving C; then with P the 64-bit
    // product of C and the trailer taken as a signed 32-bit number, the low
    // half of P exclusive-or its high half.
    static uint32_t ComputeBodyCheck(const uint8_t* payload, uint32_t payloadLength, uint32_t trailer,
                                     const uint8_t* uncompressedLengthField) noexcept;

    // Reads the 27 bytes at in.
    static PacketHeader Load(const uint8_t* in) noexcept;
    // Writes the 27 bytes at out, the reserved word 0 and the header check
    // computed over the 23 bytes before it (the headerCheck member is not
    // used).
    void Store(uint8_t* out) const noexcept;
};

inline uint32_t LoadLittleEndian32(const uint8_t* p) noexcept
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

inline void StoreLittleEndian32(uint8_t* p, uint32_t v) noexcept
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
