#include "foundation/BlockPool.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <stdexcept>

namespace
{
std::atomic<size_t> g_pools{0};
thread_local CBlockPool::CThreadCache t_caches[CBlockPool::kMaxPools];
}

// Gives a thread's blocks back when the thread ends; later frees on the
// thread (static destructors after the main thread's tables are gone) go to
// the shared list one by one.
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
    m_batches.reserve(64);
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

void* CBlockPool::Allocate()
{
    CThreadCache& cache = Cache();
    CList& list = cache.current;
    if (!list.head)
    {
        if (cache.full.head)
        {
            list = cache.full;
            cache.full = CList();
        }
        else if (!cache.freshCount)
        {
            char* slice = nullptr;
            size_t count = 0;
            const CList batch = TakeBatch(slice, count);
            if (cache.closed)
            {
                // Keep one block, give the rest back.
                if (!batch.head)
                {
                    for (size_t i = 1; i < count; ++i)
                        Free(slice + i * m_blockSize);
                    return slice;
                }
                GiveBatch(CList{batch.head->next, batch.count - 1});
                return batch.head;
            }
            list = batch;
            cache.fresh = slice;
            cache.freshCount = count;
        }
        if (!list.head)
        {
            void* block = cache.fresh;
            cache.fresh += m_blockSize;
            --cache.freshCount;
            return block;
        }
    }
    CFreeBlock* block = list.head;
    list.head = block->next;
    --list.count;
    return block;
}

void CBlockPool::Free(void* pointer) noexcept
{
    CFreeBlock* block = static_cast<CFreeBlock*>(pointer);
    CThreadCache& cache = Cache();
    if (cache.closed)
    {
        block->next = nullptr;
        GiveBatch(CList{block, 1});
        return;
    }
    CList& list = cache.current;
    block->next = list.head;
    list.head = block;
    if (++list.count < kBatch)
        return;
    if (cache.full.head)
        GiveBatch(cache.full);
    cache.full = list;
    list = CList();
}

CBlockPool::CList CBlockPool::TakeBatch(char*& slice, size_t& count)
{
    std::lock_guard lock(m_mutex);
    if (!m_batches.empty())
    {
        const CList batch = m_batches.back();
        m_batches.pop_back();
        return batch;
    }
    if (m_freshLeft < m_blockSize)
    {
        // The vector's room first, so a failure leaves nothing behind.
        m_chunks.reserve(m_chunks.size() + 1);
        m_fresh = static_cast<char*>(::operator new(kChunkBytes, std::align_val_t{kAlignment}));
        m_chunks.push_back(m_fresh);
        m_freshLeft = kChunkBytes;
    }
    count = std::min(kBatch, m_freshLeft / m_blockSize);
    slice = m_fresh;
    m_fresh += count * m_blockSize;
    m_freshLeft -= count * m_blockSize;
    m_carved += count;
    return CList();
}

void CBlockPool::GiveBatch(const CList& batch) noexcept
{
    if (!batch.head)
        return;
    std::lock_guard lock(m_mutex);
    try
    {
        m_batches.push_back(batch);
    }
    catch (...)
    {
        // No room for the entry: join the batch to the last one instead.
        if (m_batches.empty())
            return; // cannot happen: the vector keeps its first room
        CFreeBlock* tail = batch.head;
        while (tail->next)
            tail = tail->next;
        tail->next = m_batches.back().head;
        m_batches.back().head = batch.head;
        m_batches.back().count += batch.count;
    }
}

void CBlockPool::Close(CThreadCache& cache) noexcept
{
    CList fresh;
    for (; cache.freshCount > 0; --cache.freshCount, cache.fresh += m_blockSize)
    {
        CFreeBlock* block = reinterpret_cast<CFreeBlock*>(cache.fresh);
        block->next = fresh.head;
        fresh.head = block;
        ++fresh.count;
    }
    GiveBatch(fresh);
    GiveBatch(cache.current);
    GiveBatch(cache.full);
    cache.current = CList();
    cache.full = CList();
    cache.closed = true;
}

size_t CBlockPool::GetCarved() const
{
    std::lock_guard lock(m_mutex);
    return m_carved;
}
