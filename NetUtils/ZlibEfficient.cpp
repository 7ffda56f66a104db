#include "NetUtils/ZlibEfficient.h"

#include "NetUtils/Zlib.h"
#include "foundation/Exception.h"

#include <algorithm>
#include <stdexcept>
#include <zlib.h>

namespace Compression
{
CZlibEfficient::CZlibEfficient(int32_t level, uint32_t chunkSize)
    : m_chunkSize(chunkSize), m_level(CZlib::ZlibLevel(level))
{
    if (chunkSize == 0)
        throw kx::_std_exception<std::runtime_error>(L"ChunkSize may not be zero.");
}

uint32_t CZlibEfficient::GetMaxCompressedSize(uint32_t length) const
{
    if (length <= m_chunkSize)
        return CZlib::Bound(length);
    const uint32_t chunks = length / m_chunkSize;
    const uint32_t rest = length % m_chunkSize;
    uint64_t total = uint64_t{chunks} * CZlib::Bound(m_chunkSize) + 1;
    if (rest != 0)
        total += CZlib::Bound(rest);
    return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(total);
}

uint32_t CZlibEfficient::GetInPlaceMargin(uint32_t length) const
{
    const uint32_t most = GetMaxCompressedSize(length);
    return length > m_chunkSize ? most - (length - m_chunkSize) : most;
}

bool CZlibEfficient::Compress(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                              uint32_t& outputLength) const
{
    if (inputLength <= m_chunkSize)
        return CZlib::CompressOnce(input, inputLength, output, outputLength, m_level);
    return CompressChunked(input, inputLength, output, outputLength);
}

bool CZlibEfficient::Decompress(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                                uint32_t expectedLength) const
{
    return CZlib::DecompressOnce(input, inputLength, output, expectedLength);
}

bool CZlibEfficient::CompressChunked(const uint8_t* input, uint32_t inputLength, uint8_t* output,
                                     uint32_t& outputLength) const
{
    z_stream stream{};
    if (deflateInit(&stream, m_level) != Z_OK)
    {
        deflateEnd(&stream);
        return false;
    }
    const uint64_t stepLimit = uint64_t{CZlib::Bound(m_chunkSize)} + 1;
    uint32_t inputLeft = inputLength;
    uint32_t produced = 0;
    bool ok = true;
    bool finished = false;
    while (ok && !finished)
    {
        const uint32_t stepInput = std::min(m_chunkSize, inputLeft);
        const uint32_t room = static_cast<uint32_t>(std::min<uint64_t>(outputLength - produced, stepLimit));
        finished = inputLeft <= m_chunkSize;
        stream.next_in = const_cast<Bytef*>(input + (inputLength - inputLeft));
        stream.avail_in = stepInput;
        stream.next_out = output + produced;
        stream.avail_out = room;
        const int status = deflate(&stream, finished ? Z_FINISH : Z_SYNC_FLUSH);
        // A step must take its whole chunk and leave at least one byte of its
        // room free; otherwise the stream did not fit.
        if (stream.avail_in != 0 || stream.avail_out == 0 || (finished && status != Z_STREAM_END) ||
            (!finished && status != Z_OK))
            ok = false;
        produced += room - stream.avail_out;
        inputLeft -= stepInput;
    }
    deflateEnd(&stream);
    if (ok)
        outputLength = produced;
    return ok;
}
}
