#include "NetUtils/PieceCompressor.h"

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
// Pieces waiting between compression and writing, for each worker.
constexpr size_t kSlotsPerWorker = 16;

// The work shared by the workers and the writing thread, under the mutex.
struct CPieceWork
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
    size_t pieces = 0;
    size_t next = 0;    // the next piece a worker takes
    size_t written = 0; // the pieces written so far
    bool stop = false;
};
}

CPieceCompressor::CPieceCompressor(const CMethod& method, uint32_t pieceSize, unsigned workers) noexcept
    : m_method(method), m_pieceSize(std::max<uint32_t>(pieceSize, 1)),
      m_workers(workers == 0 ? AvailableProcessors() : workers)
{
    m_workers = std::min(m_workers, kMaxWorkers);
}

unsigned CPieceCompressor::AvailableProcessors() noexcept
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

bool CPieceCompressor::CompressInTurn(const uint8_t* data, size_t length, const CWriter& write) const
{
    std::vector<uint8_t> chunk(m_method.GetMaxCompressedSize(m_pieceSize));
    for (size_t offset = 0; offset < length;)
    {
        const auto piece = static_cast<uint32_t>(std::min<size_t>(m_pieceSize, length - offset));
        auto compressed = static_cast<uint32_t>(chunk.size());
        if (!m_method.Compress(data + offset, piece, chunk.data(), compressed))
            return false;
        write(chunk.data(), compressed);
        offset += piece;
    }
    return true;
}

bool CPieceCompressor::Compress(const uint8_t* data, size_t length, const CWriter& write) const
{
    const size_t pieces = length / m_pieceSize + (length % m_pieceSize != 0 ? 1 : 0);
    const auto workers = static_cast<unsigned>(std::min<size_t>(m_workers, pieces));
    if (workers <= 1)
        return CompressInTurn(data, length, write);

    CPieceWork work;
    work.pieces = pieces;
    work.slots.resize(std::min<size_t>(pieces, kSlotsPerWorker * workers));
    const uint32_t capacity = m_method.GetMaxCompressedSize(m_pieceSize);
    const auto worker = [&] {
        std::unique_lock<std::mutex> lock(work.mutex);
        for (;;)
        {
            // A piece is taken only when its slot's last piece was written.
            work.changed.wait(lock, [&] {
                return work.stop || work.next >= work.pieces || work.next < work.written + work.slots.size();
            });
            if (work.stop || work.next >= work.pieces)
                return;
            const size_t index = work.next++;
            CPieceWork::CSlot& slot = work.slots[index % work.slots.size()];
            lock.unlock();
            const size_t offset = index * m_pieceSize;
            const auto piece = static_cast<uint32_t>(std::min<size_t>(m_pieceSize, length - offset));
            bool done = false;
            try
            {
                slot.bytes.resize(capacity);
                slot.size = capacity;
                done = m_method.Compress(data + offset, piece, slot.bytes.data(), slot.size);
            }
            catch (...)
            {
                done = false;
            }
            lock.lock();
            slot.state = done ? CPieceWork::EState::Ready : CPieceWork::EState::Failed;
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
        // No thread to be had: whatever started stops, and the pieces are
        // compressed here one after another.
        stopAll();
        return CompressInTurn(data, length, write);
    }

    bool compressed = true;
    try
    {
        for (size_t index = 0; index < pieces && compressed; ++index)
        {
            CPieceWork::CSlot& slot = work.slots[index % work.slots.size()];
            {
                std::unique_lock<std::mutex> lock(work.mutex);
                work.changed.wait(lock, [&] { return slot.state != CPieceWork::EState::Empty; });
            }
            compressed = slot.state == CPieceWork::EState::Ready;
            if (!compressed)
                break;
            write(slot.bytes.data(), slot.size);
            {
                std::lock_guard<std::mutex> guard(work.mutex);
                slot.state = CPieceWork::EState::Empty;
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
