#pragma once
// Blocks of one size for objects that are made and freed by the million (the
// price records of a busy market). A freed block goes into the freeing
// thread's own magazine (an array of free blocks) and the next allocation
// there takes it back, last freed first, so neither touches the heap's
// bookkeeping. The pool never reads or writes a free block itself: handing
// one out reads the magazine, a small array kept warm, not a link inside a
// block that may have gone cold since (records freed on the window thread and
// made again on the connection thread) so a run of allocations never waits on
// one cold block after another; the next block out is prefetched instead.
// Threads trade whole magazines through the pool, so blocks a thread frees
// but never allocates (records decoded on the connection thread and dropped on
// the window thread) go back to the thread that makes them. Blocks are carved
// from large chunks that the pool keeps for reuse: a pool lives as long as the
// process.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class CBlockPool
{
public:
    static constexpr size_t kAlignment = 16;
    static constexpr size_t kMaxPools = 8;
    // Blocks a magazine holds: a thread trades this many at a time.
    static constexpr size_t kBatch = 128;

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

    struct CMagazine
    {
        CMagazine* next;
        size_t count;
        void* blocks[kBatch];
    };

    // One thread's magazines of one pool (internal; public for the thread's
    // table of them).
    struct CThreadCache
    {
        CBlockPool* pool;
        CMagazine* loaded;   // allocations take from it, frees fill it
        CMagazine* previous; // the one loaded before: full or empty
        // Blocks of a chunk not handed out yet: touched first by their user.
        char* fresh;
        size_t freshCount;
        bool closed; // the thread's tables are gone: straight to the pool
    };

private:
    friend struct CThreadCaches;

    struct CFreeBlock
    {
        CFreeBlock* next;
    };

    static constexpr size_t kChunkBytes = 256 * 1024;

    CThreadCache& Cache() noexcept;
    // The loaded magazine is empty: a block from the previous one, else from
    // a full magazine taken from the pool, else from the thread's slice of
    // new blocks, taking a new slice of a chunk (up to kBatch blocks) when
    // it is used up.
    void* Refill(CThreadCache& cache);
    // The loaded and the previous magazine are full: the previous goes to the
    // pool and an empty one is loaded. False when no magazine could be had.
    bool Flush(CThreadCache& cache) noexcept;
    // Up to most blocks carved from the current or a new chunk, under the
    // lock: the first and their count.
    void CarveSlice(char*& slice, size_t& count, size_t most);
    // A thread whose tables are gone allocates and frees one block at a
    // time, under the lock.
    void* AllocateClosed();
    void FreeClosed(void* block) noexcept;
    // The thread ends: its blocks go to the pool.
    void Close(CThreadCache& cache) noexcept;
    // Under the lock: an empty magazine, from those kept or new (null when
    // there is no memory for one).
    CMagazine* TakeEmpty() noexcept;
    // Under the lock: keeps a magazine, empty or not.
    void Keep(CMagazine* magazine) noexcept;
    void Prefetch(const void* block) const noexcept;

    size_t m_blockSize;
    size_t m_index;
    mutable std::mutex m_mutex;
    CMagazine* m_full = nullptr;  // magazines that hold blocks
    CMagazine* m_empty = nullptr; // magazines that hold none
    // Blocks freed when no magazine could be had (no memory for one).
    CFreeBlock* m_loose = nullptr;
    std::vector<void*> m_chunks;
    char* m_fresh = nullptr;
    size_t m_freshLeft = 0;
    size_t m_carved = 0;
};
