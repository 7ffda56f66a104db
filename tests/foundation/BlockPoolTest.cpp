#include "foundation/BlockPool.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace
{
// Pools are never destroyed; each test has its own, of its own block size.
template <size_t BlockSize> CBlockPool& PoolOf()
{
    static CBlockPool* const pool = new CBlockPool(BlockSize);
    return *pool;
}
CBlockPool& SmallPool()
{
    return PoolOf<40>();
}
CBlockPool& CrossThreadPool()
{
    return PoolOf<424>();
}
CBlockPool& OrderPool()
{
    return PoolOf<384>();
}
CBlockPool& LateFreePool()
{
    return PoolOf<64>();
}
}

TEST(BlockPool, BlocksAreDistinctAlignedAndReused)
{
    CBlockPool& pool = SmallPool();
    EXPECT_EQ(pool.GetBlockSize(), 48u);
    std::vector<void*> blocks;
    std::set<void*> distinct;
    for (int i = 0; i < 1000; ++i)
    {
        void* block = pool.Allocate();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % CBlockPool::kAlignment, 0u);
        std::memset(block, i & 0xFF, pool.GetBlockSize());
        blocks.push_back(block);
        distinct.insert(block);
    }
    EXPECT_EQ(distinct.size(), blocks.size());
    // Every block holds what was written into it.
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(static_cast<unsigned char*>(blocks[i])[pool.GetBlockSize() - 1], i & 0xFF);
    const size_t carved = pool.GetCarved();
    for (int round = 0; round < 3; ++round)
    {
        for (void* block : blocks)
            pool.Free(block);
        for (void*& block : blocks)
            block = pool.Allocate();
    }
    EXPECT_EQ(pool.GetCarved(), carved);
    for (void* block : blocks)
        pool.Free(block);
}

TEST(BlockPool, BlocksFreedOnAnotherThreadComeBack)
{
    // One thread makes blocks, another frees them, as records decoded on the
    // connection thread are dropped on the window thread.
    CBlockPool& pool = CrossThreadPool();
    constexpr size_t kRound = 5000;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<void*> handed;
    bool done = false;
    std::thread maker([&] {
        for (int round = 0; round < 20; ++round)
        {
            std::vector<void*> made;
            for (size_t i = 0; i < kRound; ++i)
                made.push_back(pool.Allocate());
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return handed.empty(); });
            handed = std::move(made);
            changed.notify_all();
        }
        std::lock_guard lock(mutex);
        done = true;
        changed.notify_all();
    });
    for (;;)
    {
        std::vector<void*> taken;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return !handed.empty() || done; });
            if (handed.empty())
                break;
            taken.swap(handed);
            changed.notify_all();
        }
        for (void* block : taken)
            pool.Free(block);
    }
    maker.join();
    // At most three rounds are out at a time (one being freed, one handed
    // over, one being made), plus the batches the threads keep: far below the
    // twenty rounds made.
    EXPECT_LE(pool.GetCarved(), 4 * kRound);

    // A thread's kept blocks go back when it ends.
    const size_t carved = pool.GetCarved();
    const auto makeAndFree = [&] {
        std::vector<void*> blocks;
        for (size_t i = 0; i < kRound; ++i)
            blocks.push_back(pool.Allocate());
        for (void* block : blocks)
            pool.Free(block);
    };
    std::thread(makeAndFree).join();
    std::thread(makeAndFree).join();
    EXPECT_LE(pool.GetCarved(), carved + kRound);
}

TEST(BlockPool, TheLastFreedBlockIsTheFirstOut)
{
    // A block freed a moment ago is still in the cache: it is the next one
    // handed out, across the magazines the thread keeps and those it traded
    // to the pool.
    CBlockPool& pool = OrderPool();
    constexpr size_t kCount = 3 * CBlockPool::kBatch + 5;
    std::vector<void*> blocks;
    for (size_t i = 0; i < kCount; ++i)
        blocks.push_back(pool.Allocate());
    const size_t carved = pool.GetCarved();
    for (void* block : blocks)
        pool.Free(block);
    for (size_t i = kCount; i-- > 0;)
        ASSERT_EQ(pool.Allocate(), blocks[i]) << i;
    EXPECT_EQ(pool.GetCarved(), carved);
    // Blocks freed in another order come back in the reverse of it.
    for (size_t i = 0; i < kCount; i += 2)
        pool.Free(blocks[i]);
    for (size_t i = 1; i < kCount; i += 2)
        pool.Free(blocks[i]);
    for (size_t i = kCount - (kCount % 2 == 0 ? 1 : 2); i < kCount; i -= 2)
        ASSERT_EQ(pool.Allocate(), blocks[i]) << i;
    for (size_t i = kCount - (kCount % 2 == 0 ? 2 : 1); i < kCount; i -= 2)
        ASSERT_EQ(pool.Allocate(), blocks[i]) << i;
    EXPECT_EQ(pool.GetCarved(), carved);
    for (void* block : blocks)
        pool.Free(block);
}

namespace
{
// Made on a thread before the thread first uses the pool, so it is destroyed
// after the thread has given its blocks back, as a static destructor frees
// records after the main thread's tables are gone.
struct CLateUser
{
    std::vector<void*> kept;
    size_t* carvedAfter = nullptr;
    ~CLateUser()
    {
        CBlockPool& pool = LateFreePool();
        for (void* block : kept)
            pool.Free(block);
        // Allocating now takes blocks back one at a time, none new.
        std::vector<void*> again;
        for (int i = 0; i < 300; ++i)
        {
            void* block = pool.Allocate();
            std::memset(block, 0x5A, pool.GetBlockSize());
            again.push_back(block);
        }
        for (void* block : again)
            pool.Free(block);
        if (carvedAfter)
            *carvedAfter = pool.GetCarved();
    }
};
}

TEST(BlockPool, BlocksFreedAsAThreadEndsComeBack)
{
    CBlockPool& pool = LateFreePool();
    size_t carvedBefore = 0;
    size_t carvedAfter = 0;
    std::thread([&] {
        thread_local CLateUser late;
        late.carvedAfter = &carvedAfter;
        std::vector<void*> blocks;
        for (int i = 0; i < 600; ++i)
            blocks.push_back(pool.Allocate());
        carvedBefore = pool.GetCarved();
        late.kept.assign(blocks.begin(), blocks.begin() + 300);
        for (size_t i = 300; i < blocks.size(); ++i)
            pool.Free(blocks[i]);
    }).join();
    EXPECT_EQ(carvedAfter, carvedBefore);
    // Every block is back: this thread takes them all without carving.
    std::vector<void*> blocks;
    std::set<void*> distinct;
    for (int i = 0; i < 600; ++i)
    {
        blocks.push_back(pool.Allocate());
        distinct.insert(blocks.back());
    }
    EXPECT_EQ(distinct.size(), blocks.size());
    EXPECT_EQ(pool.GetCarved(), carvedBefore);
    for (void* block : blocks)
        pool.Free(block);
}
