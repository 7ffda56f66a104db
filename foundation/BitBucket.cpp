#include "foundation/BitBucket.h"

#include "platform/framework/Archive.h"
#include "platform/text/OleDateTime.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace kx
{
namespace
{
// The read position and every stored count are 32-bit.
constexpr size_t kMaxBytes = UINT32_MAX;

std::shared_ptr<CStringBitBucketCodec> MakeCodec(int32_t encoding)
{
    return std::make_shared<CStringBitBucketCodec>(encoding, encoding);
}

int32_t EncodingForVersion(uint32_t storedVersion, uint32_t currentVersion)
{
    return storedVersion < currentVersion ? kStringEncodingAnsi : kStringEncodingUtf16;
}
}

CBitBucket::CBitBucket() : m_codec(MakeCodec(kStringEncodingUtf16)) {}

CBitBucket::CBitBucket(uint32_t storedVersion, uint32_t currentVersion)
    : m_codec(MakeCodec(EncodingForVersion(storedVersion, currentVersion)))
{
}

CBitBucket::CBitBucket(int32_t encoding) : m_codec(MakeCodec(encoding)) {}

CBitBucket::CBitBucket(const uint8_t* first, const uint8_t* last)
    : m_bytes(first, last), m_codec(MakeCodec(kStringEncodingUtf16))
{
}

CBitBucket::CBitBucket(const uint8_t* first, const uint8_t* last, uint32_t storedVersion, uint32_t currentVersion)
    : m_bytes(first, last), m_codec(MakeCodec(EncodingForVersion(storedVersion, currentVersion)))
{
}

CBitBucket::CBitBucket(const uint8_t* first, const uint8_t* last, int32_t encoding)
    : m_bytes(first, last), m_codec(MakeCodec(encoding))
{
}

void CBitBucket::SetCodec(int32_t encoding) { m_codec = MakeCodec(encoding); }

void CBitBucket::SetCodecForVersion(uint32_t storedVersion, uint32_t currentVersion)
{
    SetCodec(EncodingForVersion(storedVersion, currentVersion));
}

bool CBitBucket::Write(const void* bytes, size_t count)
{
    if (!count)
        return true;
    if (!bytes || count > kMaxBytes - m_bytes.size())
        return false;
    try
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        m_bytes.insert(m_bytes.end(), p, p + count);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    catch (const std::length_error&)
    {
        return false;
    }
}

bool CBitBucket::Read(void* buffer, size_t count)
{
    if (!count)
        return true;
    if (count > GetRemaining() || !buffer)
        return false;
    std::memcpy(buffer, m_bytes.data() + m_readPosition, count);
    m_readPosition += static_cast<uint32_t>(count);
    return true;
}

void CBitBucket::Skip(size_t count) noexcept
{
    m_readPosition += static_cast<uint32_t>(std::min(count, GetRemaining()));
}

void CBitBucket::TruncateBy(size_t count) noexcept
{
    m_bytes.resize(m_bytes.size() - std::min(count, m_bytes.size()));
    m_readPosition = std::min<uint32_t>(m_readPosition, static_cast<uint32_t>(m_bytes.size()));
}

void CBitBucket::SetReadPosition(uint32_t position) noexcept
{
    m_readPosition = static_cast<uint32_t>(std::min<size_t>(position, m_bytes.size()));
}

bool CBitBucket::Resize(size_t size)
{
    if (size > kMaxBytes)
        return false;
    try
    {
        m_bytes.resize(size);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    m_readPosition = std::min<uint32_t>(m_readPosition, static_cast<uint32_t>(m_bytes.size()));
    return true;
}

bool CBitBucket::WriteUInt32(uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return Write(bytes, sizeof bytes);
}

bool CBitBucket::ReadUInt32(uint32_t& value)
{
    uint8_t bytes[4];
    if (!Read(bytes, sizeof bytes))
        return false;
    value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

bool CBitBucket::WriteBool(bool value)
{
    const uint8_t byte = value ? 1 : 0;
    return Write(&byte, 1);
}

bool CBitBucket::ReadBool(bool& value)
{
    uint8_t byte = 0;
    if (!Read(&byte, 1))
        return false;
    value = byte != 0;
    return true;
}

bool CBitBucket::ReadInt32(int32_t& value)
{
    uint32_t word = 0;
    if (!ReadUInt32(word))
        return false;
    value = static_cast<int32_t>(word);
    return true;
}

bool CBitBucket::WriteSizedBytes(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() > kMaxBytes)
        return false;
    const auto count = static_cast<uint32_t>(bytes.size());
    if (!Write(&count, sizeof count))
        return false;
    if (!Write(bytes.data(), bytes.size()))
    {
        TruncateBy(sizeof count);
        return false;
    }
    return true;
}

bool CBitBucket::WriteSizedBytes(const CBitBucket& other) { return WriteSizedBytes(other.m_bytes); }

bool CBitBucket::ReadCount(uint32_t& count)
{
    if (GetRemaining() < sizeof count)
        return false;
    std::memcpy(&count, m_bytes.data() + m_readPosition, sizeof count);
    if (count > GetRemaining() - sizeof count)
        return false;
    m_readPosition += sizeof count;
    return true;
}

bool CBitBucket::ReadBlob(std::vector<uint8_t>& bytes)
{
    uint32_t count = 0;
    if (!ReadCount(count))
        return false;
    try
    {
        bytes.assign(m_bytes.begin() + m_readPosition, m_bytes.begin() + m_readPosition + count);
    }
    catch (const std::bad_alloc&)
    {
        m_readPosition -= sizeof count;
        return false;
    }
    m_readPosition += count;
    return true;
}

bool CBitBucket::WriteString(const std::wstring& text)
{
    try
    {
        const std::string encoded = m_codec->Encode(text);
        return WriteSizedBytes(std::vector<uint8_t>(encoded.begin(), encoded.end()));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

bool CBitBucket::ReadString(std::wstring& text)
{
    uint32_t count = 0;
    if (!ReadCount(count))
        return false;
    try
    {
        text = m_codec->Decode(m_bytes.data() + m_readPosition, count);
    }
    catch (const std::bad_alloc&)
    {
        m_readPosition -= sizeof count;
        return false;
    }
    m_readPosition += count;
    return true;
}

bool CBitBucket::ReadBucket(CBitBucket& other)
{
    uint32_t count = 0;
    if (!ReadCount(count))
        return false;
    if (!count)
        return true;
    try
    {
        std::vector<uint8_t> bytes(m_bytes.begin() + m_readPosition, m_bytes.begin() + m_readPosition + count);
        other.m_bytes.swap(bytes);
    }
    catch (const std::bad_alloc&)
    {
        m_readPosition -= sizeof count;
        return false;
    }
    other.m_readPosition = 0;
    other.m_codec = m_codec;
    m_readPosition += count;
    return true;
}

bool CBitBucket::WriteSystemTime(const SYSTEMTIME& time)
{
    double date = 0;
    return platform::SystemTimeToVariantTime(time, date) && Write(&date, sizeof date);
}

bool CBitBucket::ReadSystemTime(SYSTEMTIME& time)
{
    double date = 0;
    if (GetRemaining() < sizeof date)
        return false;
    std::memcpy(&date, m_bytes.data() + m_readPosition, sizeof date);
    SYSTEMTIME converted;
    if (!platform::VariantTimeToSystemTime(date, converted))
        return false;
    m_readPosition += sizeof date;
    time = converted;
    return true;
}

void CBitBucket::WriteToArchive(platform::Archive& archive) const
{
    if (!archive.IsStoring())
        throw platform::ArchiveError(platform::ArchiveError::Cause::readOnly);
    archive << static_cast<uint32_t>(m_bytes.size());
    archive.Write(m_bytes.data(), m_bytes.size());
}

void CBitBucket::ReadFromArchive(platform::Archive& archive)
{
    if (!archive.IsLoading())
        throw platform::ArchiveError(platform::ArchiveError::Cause::writeOnly);
    uint32_t count = 0;
    archive >> count;
    m_bytes.clear();
    m_readPosition = 0;
    // A damaged count must not make the bucket allocate more than the file
    // still holds.
    if (!count || count > archive.Remaining())
        return;
    const std::string bytes = archive.ReadBounded(count);
    m_bytes.assign(bytes.begin(), bytes.end());
}
}
