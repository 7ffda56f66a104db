#pragma once
// zlib compression that deflates large inputs chunk by chunk into one stream,
// so that the input may lie in the same buffer a little ahead of the output:
// each step consumes a whole chunk before it writes at most
// Bound(chunk) + 1 bytes, and the output never overtakes unread input when
// the input starts GetMaxCompressedSize(n) + GetInPlaceMargin(n) - n bytes
// after the output (GetMaxCompressedSize(n) up to one chunk).

#include "NetUtils/CompressionMethod.h"

#include <cstdint>

namespace Compression
{
class CZlibEfficient : public CMethod
{
public:
    // level as for CZlib; a chunk size of 0 throws
    // kx::_std_exception<std::runtime_error> "ChunkSize may not be zero.".
    CZlibEfficient(int32_t level, uint32_t chunkSize);

    uint32_t GetMaxCompressedSize(uint32_t length) const override;
    uint32_t GetInPlaceMargin(uint32_t length) const override;
    bool Compress(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                  uint32_t& outputLength) const override;
    bool Decompress(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                    uint32_t expectedLength) const override;

    uint32_t GetChunkSize() const noexcept { return m_chunkSize; }
    int32_t GetLevel() const noexcept { return m_level; }

private:
    bool CompressChunked(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                         uint32_t& outputLength) const;

    uint32_t m_chunkSize;
    int32_t m_level;
};
}
