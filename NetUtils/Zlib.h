#pragma once
// zlib compression of a whole buffer in one call (compress2 and uncompress).

#include "NetUtils/CompressionMethod.h"

#include <cstdint>

namespace Compression
{
class CZlib : public CMethod
{
public:
    // level 1 to 10 selects zlib level 0 to 9; values outside are clamped.
    explicit CZlib(int32_t level);

    uint32_t GetMaxCompressedSize(uint32_t length) const override;
    uint32_t GetInPlaceMargin(uint32_t length) const override;
    bool Compress(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                  uint32_t& outputLength) const override;
    bool Decompress(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                    uint32_t expectedLength) const override;

    // The zlib level in use (0 to 9).
    int32_t GetLevel() const noexcept { return m_level; }

    // The most a zlib stream of length input bytes can take:
    // length + length / 1000 + 13, or 0xFFFFFFFF when that passes 32 bits.
    static uint32_t Bound(uint32_t length) noexcept;
    // The zlib level of a configured level (level - 1, clamped to 0..9).
    static int32_t ZlibLevel(int32_t level) noexcept;
    // One compress2 call; true when zlib succeeded.
    static bool CompressOnce(const uint8_t* input, uint32_t inputLength, uint8_t* output, uint32_t& outputLength,
                             int32_t zlibLevel);
    // One uncompress call; true when exactly expectedLength bytes came out.
    static bool DecompressOnce(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                               uint32_t expectedLength);

private:
    int32_t m_level;
};
}
