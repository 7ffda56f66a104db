#pragma once
// The byte buffer through which settings, accounts, workbook content, macros
// and key files are persisted: bytes appended at the end and read from the
// front through one read position. Integers are stored in their little-endian
// form; strings, byte strings and nested buckets as a 32-bit byte count and
// the bytes. No operation throws for bad data or lack of memory: every one
// answers with a success flag, and a failed operation leaves the bucket as it
// was.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/StringBitBucketCodec.h"

struct SYSTEMTIME;
namespace platform
{
class Archive;
}

namespace kx
{
class CBitBucket
{
public:
    // Empty, storing text as UTF-16.
    CBitBucket();
    // Empty, with the codec for data of the stored version (see SetCodecForVersion).
    CBitBucket(uint32_t storedVersion, uint32_t currentVersion);
    // Empty, with one encoding for reading and writing.
    explicit CBitBucket(int32_t encoding);
    // A copy of the bytes [first, last), read position 0.
    CBitBucket(const uint8_t* first, const uint8_t* last);
    CBitBucket(const uint8_t* first, const uint8_t* last, uint32_t storedVersion, uint32_t currentVersion);
    CBitBucket(const uint8_t* first, const uint8_t* last, int32_t encoding);
    // Copies share the codec.
    CBitBucket(const CBitBucket&) = default;
    CBitBucket& operator=(const CBitBucket&) = default;
    virtual ~CBitBucket() = default;

    // A new codec with one encoding for both directions.
    void SetCodec(int32_t encoding);
    void SetStringCodec(int32_t encoding) { SetCodec(encoding); }
    // ANSI when the stored version is below the current one (the first
    // version that stores UTF-16), else UTF-16.
    void SetCodecForVersion(uint32_t storedVersion, uint32_t currentVersion);
    const CStringBitBucketCodec& GetCodec() const noexcept { return *m_codec; }

    bool Write(const void* bytes, size_t count);
    bool Read(void* buffer, size_t count);
    // Advances the read position, stopping at the end.
    void Skip(size_t count) noexcept;
    // Removes the last count bytes (all of them when there are fewer).
    void TruncateBy(size_t count) noexcept;

    // A 32-bit value in its little-endian form.
    bool WriteUInt32(uint32_t value);
    bool ReadUInt32(uint32_t& value);
    bool WriteInt32(int32_t value) { return WriteUInt32(static_cast<uint32_t>(value)); }
    bool ReadInt32(int32_t& value);
    // A boolean as one byte: written 0 or 1, read as true when not 0.
    bool WriteBool(bool value);
    bool ReadBool(bool& value);

    bool WriteSizedBytes(const std::vector<uint8_t>& bytes);
    bool WriteSizedBytes(const CBitBucket& other);
    bool WriteBlob(const std::vector<uint8_t>& bytes) { return WriteSizedBytes(bytes); }
    bool ReadBlob(std::vector<uint8_t>& bytes);
    bool WriteString(const std::wstring& text);
    bool WriteStdString(const std::wstring& text) { return WriteString(text); }
    bool ReadString(std::wstring& text);
    bool ReadStdString(std::wstring& text) { return ReadString(text); }
    // Reads a count and that many bytes into other, whose read position
    // becomes 0 and which takes this bucket's codec. A count of 0 succeeds
    // and leaves other untouched.
    bool ReadBucket(CBitBucket& other);

    // A date-time as its 8-byte OLE date; false when it does not convert (a
    // failed read leaves the read position where it was).
    bool WriteSystemTime(const SYSTEMTIME& time);
    bool ReadSystemTime(SYSTEMTIME& time);

    // The bucket in a framework archive: a 32-bit count and the bytes. Using
    // the wrong direction throws the archive's exception.
    void WriteToArchive(platform::Archive& archive) const;
    // Replaces the bytes (read position 0). A count of 0, or one larger than
    // the bytes left in the archive, leaves the bucket empty.
    void ReadFromArchive(platform::Archive& archive);

    const uint8_t* GetData() const noexcept { return m_bytes.data(); }
    uint8_t* GetData() noexcept { return m_bytes.data(); }
    const std::vector<uint8_t>& GetBytes() const noexcept { return m_bytes; }
    size_t GetSize() const noexcept { return m_bytes.size(); }
    uint32_t GetReadPosition() const noexcept { return m_readPosition; }
    // Sets the read position (at most the size).
    void SetReadPosition(uint32_t position) noexcept;
    // Cuts the bytes back or pads them with zero bytes.
    bool Resize(size_t size);
    size_t GetRemaining() const noexcept { return m_bytes.size() - m_readPosition; }

private:
    bool ReadCount(uint32_t& count);

    std::vector<uint8_t> m_bytes;
    uint32_t m_readPosition = 0;
    std::shared_ptr<CStringBitBucketCodec> m_codec;
};
}
