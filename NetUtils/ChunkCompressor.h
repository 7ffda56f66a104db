#pragma once
// Compression of a large buffer in chunks of a fixed size, each chunk a
// stream of its own made by one method: several chunks are compressed at once
// on worker threads while the calling thread hands the finished ones to a
// writer in their order. The bytes written are exactly those of compressing
// the chunks one after another. At most sixteen chunks a worker wait between
// compression and writing, so the memory taken does not grow with the input,
// while a worker the system holds back for a while does not stop the others.

#include "NetUtils/CompressionMethod.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Compression
{
class CChunkCompressor
{
public:
    // Gets each compressed chunk in order; may throw, which ends the work.
    using CWriter = std::function<void(const uint8_t* bytes, uint32_t size)>;

    // Workers at most, whatever the processors.
    static constexpr unsigned kMaxWorkers = 16;

    // workers 0: one for each processor this process may run on (up to
    // kMaxWorkers); 1: every chunk on the calling thread. A chunk size of 0
    // is taken as 1.
    CChunkCompressor(const CMethod& method, uint32_t chunkSize, unsigned workers = 0) noexcept;

    // Compresses the buffer chunk by chunk (none for an empty buffer) and
    // writes the chunks in order. False when a chunk did not compress: the
    // chunks before it were written, none after. An exception of the writer
    // passes through once the workers have stopped.
    bool Compress(const uint8_t* data, size_t length, const CWriter& write) const;

    // The processors this process may run on (at least 1).
    static unsigned AvailableProcessors() noexcept;

private:
    bool CompressInTurn(const uint8_t* data, size_t length, const CWriter& write) const;

    const CMethod& m_method;
    uint32_t m_chunkSize;
    unsigned m_workers;
};
}
