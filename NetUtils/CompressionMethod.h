#pragma once
// Compression of whole buffers. Every method writes and reads one ordinary
// zlib stream, so what one method wrote another can read.

#include <cstdint>

namespace Compression
{
class CMethod
{
public:
    virtual ~CMethod() = default;
    // The largest stream the method can make from length input bytes.
    virtual uint32_t GetMaxCompressedSize(uint32_t length) const = 0;
    // How far ahead of the output the input must lie when both share one
    // buffer (see CZlibEfficient).
    virtual uint32_t GetInPlaceMargin(uint32_t length) const = 0;
    // On entry outputLength is the room at output, on success the stream's
    // length. A failure may have written into the output.
    virtual bool Compress(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                          uint32_t& outputLength) const = 0;
    // True only when the stream inflates to exactly expectedLength bytes.
    virtual bool Decompress(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                            uint32_t expectedLength) const = 0;
};
}
