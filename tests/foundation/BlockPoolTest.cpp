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
// Pools are never destroyed; the tests share two.
CBlockPool& SmallPool()
{
    static CBlockPool* const pool = new CBlockPool(40);
    return *pool;
}
CBlockPool& CrossThreadPool()
{
    static CBlockPool* const pool = new CBlockPool(424);
    return *pool;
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
