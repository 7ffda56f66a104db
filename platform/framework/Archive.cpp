#include "platform/framework/Archive.h"
#include "platform/system/LargeBuffer.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace platform
{
size_t MemoryStream::Read(void* buffer, size_t size)
{
    const size_t n = std::min(size, m_bytes.size() - m_position);
    if (n)
        std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += n;
    return n;
}

void MemoryStream::Write(const void* buffer, size_t size)
{
    if (!size)
        return;
    if (m_position + size > m_bytes.size())
        m_bytes.resize(m_position + size);
    std::memcpy(m_bytes.data() + m_position, buffer, size);
    m_position += size;
}

std::vector<uint8_t> MemoryStream::Detach() noexcept
{
    m_position = 0;
    return std::move(m_bytes);
}

namespace
{
const char* CauseText(ArchiveError::Cause cause)
{
    switch (cause)
    {
    case ArchiveError::Cause::none: return "No error occurred.";
    case ArchiveError::Cause::readOnly: return "Tried to write to an archive opened for loading.";
    case ArchiveError::Cause::endOfFile: return "Reached end of file while reading an object.";
    case ArchiveError::Cause::writeOnly: return "Tried to read from an archive opened for storing.";
    case ArchiveError::Cause::badIndex: return "Invalid file format.";
    case ArchiveError::Cause::badClass: return "Tried to read an object into an object of the wrong type.";
    case ArchiveError::Cause::badSchema: return "Tried to read an object with a different version of the class.";
    case ArchiveError::Cause::bufferFull: return "The archive buffer is full.";
    case ArchiveError::Cause::generic: break;
    }
    return "An unknown error occurred while accessing the archive.";
}
}

ArchiveError::ArchiveError(Cause cause, std::string_view className)
    : std::runtime_error(CauseText(cause)), m_cause(cause), m_className(className)
{
}

void Archive::RequireStoring() const
{
    if (!IsStoring())
        throw ArchiveError(ArchiveError::Cause::readOnly);
}

void Archive::RequireLoading() const
{
    if (!IsLoading())
        throw ArchiveError(ArchiveError::Cause::writeOnly);
}

size_t Archive::Remaining() const
{
    const size_t remaining = m_stream.Remaining();
    return remaining == SIZE_MAX ? SIZE_MAX : remaining + m_lookaheadSize;
}

bool Archive::Peek(void* buffer, size_t size)
{
    RequireLoading();
    if (size > kMaxPeek)
        throw ArchiveError(ArchiveError::Cause::bufferFull);
    while (m_lookaheadSize < size)
    {
        const size_t n = m_stream.Read(m_lookahead + m_lookaheadSize, size - m_lookaheadSize);
        if (!n)
            return false;
        m_lookaheadSize += n;
    }
    std::memcpy(buffer, m_lookahead, size);
    return true;
}

size_t Archive::Read(void* buffer, size_t size)
{
    RequireLoading();
    size_t total = 0;
    auto* p = static_cast<uint8_t*>(buffer);
    if (m_lookaheadSize && size)
    {
        total = std::min(size, m_lookaheadSize);
        std::memcpy(p, m_lookahead, total);
        std::memmove(m_lookahead, m_lookahead + total, m_lookaheadSize - total);
        m_lookaheadSize -= total;
    }
    while (total < size)
    {
        const size_t n = m_stream.Read(p + total, size - total);
        if (!n)
            break;
        total += n;
    }
    return total;
}

void Archive::Write(const void* buffer, size_t size)
{
    RequireStoring();
    m_stream.Write(buffer, size);
}

void Archive::ReadExact(void* buffer, size_t size)
{
    if (Read(buffer, size) != size)
        throw ArchiveError(ArchiveError::Cause::endOfFile);
}

template <typename T> Archive& Archive::Put(T v)
{
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(bytes, bytes + sizeof(T));
    Write(bytes, sizeof(T));
    return *this;
}

template <typename T> Archive& Archive::Get(T& v)
{
    uint8_t bytes[sizeof(T)];
    ReadExact(bytes, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&v, bytes, sizeof(T));
    return *this;
}

// Every primitive the operators offer, instantiated here where the templates
// are defined.
#define ZENTRY_ARCHIVE_PRIMITIVE(T)                                                                                    \
    template Archive& Archive::Put<T>(T);                                                                              \
    template Archive& Archive::Get<T>(T&);
ZENTRY_ARCHIVE_PRIMITIVE(uint8_t)
ZENTRY_ARCHIVE_PRIMITIVE(int8_t)
ZENTRY_ARCHIVE_PRIMITIVE(char)
ZENTRY_ARCHIVE_PRIMITIVE(uint16_t)
ZENTRY_ARCHIVE_PRIMITIVE(int16_t)
ZENTRY_ARCHIVE_PRIMITIVE(uint32_t)
ZENTRY_ARCHIVE_PRIMITIVE(int32_t)
ZENTRY_ARCHIVE_PRIMITIVE(uint64_t)
ZENTRY_ARCHIVE_PRIMITIVE(int64_t)
ZENTRY_ARCHIVE_PRIMITIVE(float)
ZENTRY_ARCHIVE_PRIMITIVE(double)
#undef ZENTRY_ARCHIVE_PRIMITIVE

Archive& Archive::operator>>(bool& v)
{
    uint8_t b;
    Get(b);
    v = b != 0;
    return *this;
}

void Archive::WriteCount(uint64_t count)
{
    if (count < 0xFFFF)
        Put(static_cast<uint16_t>(count));
    else
    {
        Put(static_cast<uint16_t>(0xFFFF));
        if (count < 0xFFFFFFFFu)
            Put(static_cast<uint32_t>(count));
        else
        {
            Put(static_cast<uint32_t>(0xFFFFFFFFu));
            Put(count);
        }
    }
}

uint64_t Archive::ReadCount()
{
    uint16_t w;
    Get(w);
    if (w != 0xFFFF)
        return w;
    uint32_t d;
    Get(d);
    if (d != 0xFFFFFFFFu)
        return d;
    uint64_t q;
    Get(q);
    return q;
}

void Archive::WriteStringPrefix(uint64_t length, bool wide)
{
    if (wide)
    {
        Put(static_cast<uint8_t>(0xFF));
        Put(static_cast<uint16_t>(0xFFFE));
    }
    if (length < 0xFF)
        Put(static_cast<uint8_t>(length));
    else if (length < 0xFFFE)
    {
        Put(static_cast<uint8_t>(0xFF));
        Put(static_cast<uint16_t>(length));
    }
    else if (length < 0xFFFFFFFFu)
    {
        Put(static_cast<uint8_t>(0xFF));
        Put(static_cast<uint16_t>(0xFFFF));
        Put(static_cast<uint32_t>(length));
    }
    else
    {
        Put(static_cast<uint8_t>(0xFF));
        Put(static_cast<uint16_t>(0xFFFF));
        Put(static_cast<uint32_t>(0xFFFFFFFFu));
        Put(length);
    }
}

Archive::StringPrefix Archive::ReadStringPrefix()
{
    StringPrefix prefix;
    for (;;)
    {
        uint8_t b;
        Get(b);
        if (b < 0xFF)
        {
            prefix.length = b;
            return prefix;
        }
        uint16_t w;
        Get(w);
        if (w == 0xFFFE)
        {
            if (prefix.wide) // a second wide marker is not a string the framework writes
                throw ArchiveError(ArchiveError::Cause::badIndex);
            prefix.wide = true;
            continue;
        }
        if (w < 0xFFFF)
        {
            prefix.length = w;
            return prefix;
        }
        uint32_t d;
        Get(d);
        if (d < 0xFFFFFFFFu)
        {
            prefix.length = d;
            return prefix;
        }
        uint64_t q;
        Get(q);
        if (q > 0x7FFFFFFF) // the framework's strings are never longer than 31 bits
            throw ArchiveError(ArchiveError::Cause::badIndex);
        prefix.length = q;
        return prefix;
    }
}

void Archive::WriteNarrowString(std::string_view bytes)
{
    WriteStringPrefix(bytes.size(), false);
    Write(bytes.data(), bytes.size());
}

void Archive::WriteWideString(std::wstring_view text)
{
    const std::string units = ToUtf16LE(text);
    WriteStringPrefix(units.size() / 2, true);
    Write(units.data(), units.size());
}

template <typename Bytes> void Archive::ReadBoundedInto(Bytes& out, uint64_t size)
{
    // Never trust a length before the bytes are there: when the stream knows
    // what remains, check against it and read in one step; otherwise grow as
    // the data arrives.
    const size_t remaining = Remaining();
    if (size > remaining)
        throw ArchiveError(ArchiveError::Cause::endOfFile);
    out.clear();
    if (remaining != SIZE_MAX)
    {
        out.reserve(static_cast<size_t>(size));
        AdviseLargeBuffer(out.data(), out.capacity());
        out.resize(static_cast<size_t>(size));
        ReadExact(out.data(), out.size());
        return;
    }
    constexpr size_t kChunk = 64 * 1024;
    while (out.size() < size)
    {
        const size_t step = static_cast<size_t>(std::min<uint64_t>(kChunk, size - out.size()));
        const size_t old = out.size();
        out.resize(old + step);
        ReadExact(out.data() + old, step);
    }
}

std::string Archive::ReadBounded(uint64_t size)
{
    std::string raw;
    ReadBoundedInto(raw, size);
    return raw;
}

void Archive::ReadBounded(uint64_t size, std::vector<uint8_t>& into)
{
    ReadBoundedInto(into, size);
}

std::wstring Archive::ReadAnyString()
{
    const StringPrefix prefix = ReadStringPrefix();
    const std::string raw = ReadBounded(prefix.wide ? prefix.length * 2 : prefix.length);
    return prefix.wide ? FromUtf16LE(raw.data(), raw.size() / 2) : FromAnsi(raw);
}

std::string Archive::ReadNarrowString()
{
    const StringPrefix prefix = ReadStringPrefix();
    if (prefix.wide)
        throw ArchiveError(ArchiveError::Cause::badSchema);
    return ReadBounded(prefix.length);
}
}
