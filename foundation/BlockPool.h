#pragma once
// Blocks of one size for objects that are made and freed by the million (the
// price records of a busy market). A freed block goes on the freeing thread's
// own list and the next allocation there takes it back, so neither touches
// the heap's bookkeeping (freeing a cold heap block reads its neighbours'
// headers). Threads trade whole batches through one shared list, so blocks a
// thread frees but never allocates (records decoded on the connection thread
// and dropped on the window thread) go back to the thread that makes them.
// Blocks are carved from large chunks that the pool keeps for reuse: a pool
// lives as long as the process.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class CBlockPool
{
public:
    static constexpr size_t kAlignment = 16;
    static constexpr size_t kMaxPools = 8;

    // The block size is rounded up to the alignment. At most kMaxPools pools
    // exist in a process (std::length_error beyond).
    explicit CBlockPool(size_t blockSize);
    CBlockPool(const CBlockPool&) = delete;
    CBlockPool& operator=(const CBlockPool&) = delete;
    // Blocks may be in use until the process ends: a pool is never destroyed.
    ~CBlockPool() = delete;

    size_t GetBlockSize() const noexcept { return m_blockSize; }
    // A block of GetBlockSize bytes; throws std::bad_alloc.
    void* Allocate();
    // A block from Allocate of this pool, on any thread.
    void Free(void* block) noexcept;

    // Blocks carved from the chunks so far (for tests and figures).
    size_t GetCarved() const;

private:
    struct CFreeBlock
    {
        CFreeBlock* next;
    };
    struct CList
    {
        CFreeBlock* head = nullptr;
        size_t count = 0;
    };

public:
    // One thread's lists of one pool (internal; public for the thread's
    // table of them).
    struct CThreadCache
    {
        CBlockPool* pool;
        CList current;
        CList full; // a whole batch kept back before the shared list gets it
        // Blocks of a chunk not handed out yet: touched first by their user.
        char* fresh;
        size_t freshCount;
        bool closed; // the thread's tables are gone: straight to the shared list
    };

private:
    friend struct CThreadCaches;

    // A batch moves to and from the shared list in one step.
    static constexpr size_t kBatch = 128;
    static constexpr size_t kChunkBytes = 256 * 1024;

    CThreadCache& Cache() noexcept;
    // The shared list's next batch, else a slice of a chunk (up to kBatch
    // new blocks); the slice's first block and count.
    CList TakeBatch(char*& slice, size_t& count);
    void GiveBatch(const CList& batch) noexcept;
    // The thread ends: its blocks go to the shared list.
    void Close(CThreadCache& cache) noexcept;

    size_t m_blockSize;
    size_t m_index;
    mutable std::mutex m_mutex;
    std::vector<CList> m_batches;
    std::vector<void*> m_chunks;
    char* m_fresh = nullptr;
    size_t m_freshLeft = 0;
    size_t m_carved = 0;
};
