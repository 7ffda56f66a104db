#include "NetUtils/Zlib.h"

#include <algorithm>
#include <zlib.h>

namespace Compression
{
CZlib::CZlib(int32_t level) : m_level(ZlibLevel(level)) {}

uint32_t CZlib::Bound(uint32_t length) noexcept
{
    const uint64_t bound = uint64_t{length} + length / 1000 + 13;
    return bound > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bound);
}

int32_t CZlib::ZlibLevel(int32_t level) noexcept
{
    return std::clamp<int64_t>(int64_t{level} - 1, 0, 9);
}

uint32_t CZlib::GetMaxCompressedSize(uint32_t length) const { return Bound(length); }

uint32_t CZlib::GetInPlaceMargin(uint32_t length) const { return Bound(length); }

bool CZlib::Compress(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t& outputLength) const
{
    return CompressOnce(input, inputLength, output, outputLength, m_level);
}

bool CZlib::Decompress(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t expectedLength) const
{
    return DecompressOnce(input, inputLength, output, expectedLength);
}

bool CZlib::CompressOnce(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t& outputLength,
                         int32_t zlibLevel)
{
    uLongf produced = outputLength;
    if (compress2(output, &produced, input, inputLength, zlibLevel) != Z_OK)
        return false;
    outputLength = static_cast<uint32_t>(produced);
    return true;
}

bool CZlib::DecompressOnce(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t expectedLength)
{
    uLongf produced = expectedLength;
    return uncompress(output, &produced, input, inputLength) == Z_OK && produced == expectedLength;
}
}
