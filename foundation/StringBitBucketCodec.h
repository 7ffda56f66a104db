#pragma once
// How a byte bucket stores text: ANSI bytes (encoding 1) or UTF-16LE code
// units (any other encoding; the system uses 3), never with a terminator.
// Reading and writing have an encoding each, so a bucket of old data can read
// ANSI while it writes UTF-16.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kx
{
constexpr int32_t kStringEncodingAnsi = 1;
constexpr int32_t kStringEncodingUtf16 = 3;

class CStringCodec
{
public:
    CStringCodec(int32_t readEncoding, int32_t writeEncoding) noexcept
        : m_readEncoding(readEncoding), m_writeEncoding(writeEncoding)
    {
    }
    virtual ~CStringCodec() = default;

    int32_t GetReadEncoding() const noexcept { return m_readEncoding; }
    int32_t GetWriteEncoding() const noexcept { return m_writeEncoding; }

protected:
    int32_t m_readEncoding;
    int32_t m_writeEncoding;
};

class CStringBitBucketCodec : public CStringCodec
{
public:
    using CStringCodec::CStringCodec;

    // The text's bytes in the write encoding.
    std::string Encode(const std::wstring& text) const;
    // The text of bytes in the read encoding; a final odd byte of UTF-16 is
    // ignored.
    std::wstring Decode(const void* bytes, size_t count) const;
};
}
