#include "NetUtils/ChunkCompressor.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace Compression
{
namespace
{
// Chunks waiting between compression and writing, for each worker.
constexpr size_t kSlotsPerWorker = 16;

// The work shared by the workers and the writing thread, under the mutex.
struct CChunkWork
{
    enum class EState
    {
        Empty,
        Ready,
        Failed,
    };
    struct CSlot
    {
        std::vector<uint8_t> bytes;
        uint32_t size = 0;
        EState state = EState::Empty;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<CSlot> slots;
    size_t chunks = 0;
    size_t next = 0;    // the next chunk a worker takes
    size_t written = 0; // the chunks written so far
    bool stop = false;
};
}

CChunkCompressor::CChunkCompressor(const CMethod& method, uint32_t chunkSize, unsigned workers) noexcept
    : m_method(method), m_chunkSize(std::max<uint32_t>(chunkSize, 1)),
      m_workers(workers == 0 ? AvailableProcessors() : workers)
{
    m_workers = std::min(m_workers, kMaxWorkers);
}

unsigned CChunkCompressor::AvailableProcessors() noexcept
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

bool CChunkCompressor::CompressInTurn(const uint8_t* data, size_t length, const CWriter& write) const
{
    std::vector<uint8_t> out(m_method.GetMaxCompressedSize(m_chunkSize));
    for (size_t offset = 0; offset < length;)
    {
        const auto chunk = static_cast<uint32_t>(std::min<size_t>(m_chunkSize, length - offset));
        auto compressed = static_cast<uint32_t>(out.size());
        if (!m_method.Compress(data + offset, chunk, out.data(), compressed))
            return false;
        write(out.data(), compressed);
        offset += chunk;
    }
    return true;
}

bool CChunkCompressor::Compress(const uint8_t* data, size_t length, const CWriter& write) const
{
    const size_t chunks = length / m_chunkSize + (length % m_chunkSize != 0 ? 1 : 0);
    const auto workers = static_cast<unsigned>(std::min<size_t>(m_workers, chunks));
    if (workers <= 1)
        return CompressInTurn(data, length, write);

    CChunkWork work;
    work.chunks = chunks;
    work.slots.resize(std::min<size_t>(chunks, kSlotsPerWorker * workers));
    const uint32_t capacity = m_method.GetMaxCompressedSize(m_chunkSize);
    const auto worker = [&] {
        std::unique_lock<std::mutex> lock(work.mutex);
        for (;;)
        {
            // A chunk is taken only when its slot's last chunk was written.
            work.changed.wait(lock, [&] {
                return work.stop || work.next >= work.chunks || work.next < work.written + work.slots.size();
            });
            if (work.stop || work.next >= work.chunks)
                return;
            const size_t index = work.next++;
            CChunkWork::CSlot& slot = work.slots[index % work.slots.size()];
            lock.unlock();
            const size_t offset = index * m_chunkSize;
            const auto chunk = static_cast<uint32_t>(std::min<size_t>(m_chunkSize, length - offset));
            bool done = false;
            try
            {
                slot.bytes.resize(capacity);
                slot.size = capacity;
                done = m_method.Compress(data + offset, chunk, slot.bytes.data(), slot.size);
            }
            catch (...)
            {
                done = false;
            }
            lock.lock();
            slot.state = done ? CChunkWork::EState::Ready : CChunkWork::EState::Failed;
            work.changed.notify_all();
        }
    };

    std::vector<std::thread> threads;
    const auto stopAll = [&] {
        {
            std::lock_guard<std::mutex> guard(work.mutex);
            work.stop = true;
        }
        work.changed.notify_all();
        for (std::thread& thread : threads)
            thread.join();
    };
    try
    {
        for (unsigned i = 0; i < workers; ++i)
            threads.emplace_back(worker);
    }
    catch (const std::system_error&)
    {
        // No thread to be had: whatever started stops, and the chunks are
        // compressed here one after another.
        stopAll();
        return CompressInTurn(data, length, write);
    }

    bool compressed = true;
    try
    {
        for (size_t index = 0; index < chunks && compressed; ++index)
        {
            CChunkWork::CSlot& slot = work.slots[index % work.slots.size()];
            {
                std::unique_lock<std::mutex> lock(work.mutex);
                work.changed.wait(lock, [&] { return slot.state != CChunkWork::EState::Empty; });
            }
            compressed = slot.state == CChunkWork::EState::Ready;
            if (!compressed)
                break;
            write(slot.bytes.data(), slot.size);
            {
                std::lock_guard<std::mutex> guard(work.mutex);
                slot.state = CChunkWork::EState::Empty;
                ++work.written;
            }
            work.changed.notify_all();
        }
    }
    catch (...)
    {
        stopAll();
        throw;
    }
    stopAll();
    return compressed;
}
}
