#include "foundation/BlockPool.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <stdexcept>
#include <utility>

namespace
{
std::atomic<size_t> g_pools{0};
thread_local CBlockPool::CThreadCache t_caches[CBlockPool::kMaxPools];

// The part of the next block out that is fetched ahead: its user writes it
// first thing.
constexpr size_t kPrefetchBytes = 512;
constexpr size_t kCacheLine = 64;
}

// Gives a thread's blocks back when the thread ends; later frees on the
// thread (static destructors after the main thread's tables are gone) go to
// the pool one by one.
struct CThreadCaches
{
    bool armed = false;
    ~CThreadCaches()
    {
        for (CBlockPool::CThreadCache& cache : t_caches)
            if (cache.pool)
                cache.pool->Close(cache);
    }
};

namespace
{
thread_local CThreadCaches t_closer;
}

CBlockPool::CBlockPool(size_t blockSize)
    : m_blockSize((std::max(blockSize, sizeof(CFreeBlock)) + kAlignment - 1) / kAlignment * kAlignment),
      m_index(g_pools.fetch_add(1))
{
    if (m_index >= kMaxPools)
        throw std::length_error("too many block pools");
    if (m_blockSize > kChunkBytes)
        throw std::length_error("block larger than a chunk");
}

CBlockPool::CThreadCache& CBlockPool::Cache() noexcept
{
    CThreadCache& cache = t_caches[m_index];
    if (!cache.pool)
    {
        cache.pool = this;
        t_closer.armed = true;
    }
    return cache;
}

void CBlockPool::Prefetch(const void* block) const noexcept
{
    const char* bytes = static_cast<const char*>(block);
    const size_t end = std::min(m_blockSize, kPrefetchBytes);
    for (size_t offset = 0; offset < end; offset += kCacheLine)
        __builtin_prefetch(bytes + offset, 1, 3);
}

void* CBlockPool::Allocate()
{
    CThreadCache& cache = Cache();
    if (CMagazine* loaded = cache.loaded; loaded && loaded->count != 0)
    {
        void* block = loaded->blocks[--loaded->count];
        if (loaded->count != 0)
            Prefetch(loaded->blocks[loaded->count - 1]);
        return block;
    }
    return Refill(cache);
}

void* CBlockPool::Refill(CThreadCache& cache)
{
    if (cache.closed)
        return AllocateClosed();
    if (cache.previous && cache.previous->count != 0)
    {
        std::swap(cache.loaded, cache.previous);
    }
    else
    {
        std::lock_guard lock(m_mutex);
        if (m_full)
        {
            // Freed blocks before new ones: they may still be in a cache.
            CMagazine* full = m_full;
            m_full = full->next;
            // The empty previous goes back; the empty loaded one stays for
            // the frees to come.
            if (cache.previous)
                Keep(cache.previous);
            cache.previous = cache.loaded;
            cache.loaded = full;
        }
        else
        {
            if (cache.freshCount == 0)
            {
                if (m_loose)
                {
                    CFreeBlock* block = m_loose;
                    m_loose = block->next;
                    return block;
                }
                CarveSlice(cache.fresh, cache.freshCount, kBatch);
            }
            void* block = cache.fresh;
            cache.fresh += m_blockSize;
            --cache.freshCount;
            return block;
        }
    }
    CMagazine* loaded = cache.loaded;
    void* block = loaded->blocks[--loaded->count];
    if (loaded->count != 0)
        Prefetch(loaded->blocks[loaded->count - 1]);
    return block;
}

void CBlockPool::Free(void* block) noexcept
{
    CThreadCache& cache = Cache();
    if (CMagazine* loaded = cache.loaded; loaded && loaded->count < kBatch)
    {
        loaded->blocks[loaded->count++] = block;
        return;
    }
    if (cache.closed)
    {
        FreeClosed(block);
        return;
    }
    if (!Flush(cache))
    {
        std::lock_guard lock(m_mutex);
        CFreeBlock* loose = static_cast<CFreeBlock*>(block);
        loose->next = m_loose;
        m_loose = loose;
        return;
    }
    cache.loaded->blocks[cache.loaded->count++] = block;
}

bool CBlockPool::Flush(CThreadCache& cache) noexcept
{
    if (cache.loaded && cache.previous && cache.previous->count == 0)
    {
        std::swap(cache.loaded, cache.previous);
        return true;
    }
    std::lock_guard lock(m_mutex);
    CMagazine* empty = TakeEmpty();
    if (!empty)
        return false;
    if (cache.loaded)
    {
        // Both full: the previous goes to the pool, the loaded one becomes
        // the previous.
        if (cache.previous)
            Keep(cache.previous);
        cache.previous = cache.loaded;
    }
    cache.loaded = empty;
    return true;
}

void CBlockPool::CarveSlice(char*& slice, size_t& count, size_t most)
{
    if (m_freshLeft < m_blockSize)
    {
        // The vector's room first, so a failure leaves nothing behind.
        m_chunks.reserve(m_chunks.size() + 1);
        m_fresh = static_cast<char*>(::operator new(kChunkBytes, std::align_val_t{kAlignment}));
        m_chunks.push_back(m_fresh);
        m_freshLeft = kChunkBytes;
    }
    count = std::min(most, m_freshLeft / m_blockSize);
    slice = m_fresh;
    m_fresh += count * m_blockSize;
    m_freshLeft -= count * m_blockSize;
    m_carved += count;
}

void* CBlockPool::AllocateClosed()
{
    std::lock_guard lock(m_mutex);
    if (m_loose)
    {
        CFreeBlock* block = m_loose;
        m_loose = block->next;
        return block;
    }
    if (CMagazine* full = m_full)
    {
        void* block = full->blocks[--full->count];
        if (full->count == 0)
        {
            m_full = full->next;
            Keep(full);
        }
        return block;
    }
    char* slice = nullptr;
    size_t count = 0;
    CarveSlice(slice, count, 1);
    return slice;
}

void CBlockPool::FreeClosed(void* block) noexcept
{
    std::lock_guard lock(m_mutex);
    if (m_full && m_full->count < kBatch)
    {
        m_full->blocks[m_full->count++] = block;
        return;
    }
    if (CMagazine* magazine = TakeEmpty())
    {
        magazine->blocks[magazine->count++] = block;
        Keep(magazine);
        return;
    }
    CFreeBlock* loose = static_cast<CFreeBlock*>(block);
    loose->next = m_loose;
    m_loose = loose;
}

void CBlockPool::Close(CThreadCache& cache) noexcept
{
    std::lock_guard lock(m_mutex);
    if (cache.loaded)
        Keep(cache.loaded);
    if (cache.previous)
        Keep(cache.previous);
    cache.loaded = nullptr;
    cache.previous = nullptr;
    while (cache.freshCount > 0)
    {
        CMagazine* magazine = TakeEmpty();
        if (!magazine)
        {
            CFreeBlock* loose = reinterpret_cast<CFreeBlock*>(cache.fresh);
            loose->next = m_loose;
            m_loose = loose;
            cache.fresh += m_blockSize;
            --cache.freshCount;
            continue;
        }
        for (; cache.freshCount > 0 && magazine->count < kBatch; --cache.freshCount, cache.fresh += m_blockSize)
            magazine->blocks[magazine->count++] = cache.fresh;
        Keep(magazine);
    }
    cache.closed = true;
}

CBlockPool::CMagazine* CBlockPool::TakeEmpty() noexcept
{
    if (CMagazine* empty = m_empty)
    {
        m_empty = empty->next;
        return empty;
    }
    CMagazine* made = new (std::nothrow) CMagazine;
    if (made)
        made->count = 0;
    return made;
}

void CBlockPool::Keep(CMagazine* magazine) noexcept
{
    CMagazine*& list = magazine->count != 0 ? m_full : m_empty;
    magazine->next = list;
    list = magazine;
}

size_t CBlockPool::GetCarved() const
{
    std::lock_guard lock(m_mutex);
    return m_carved;
}
