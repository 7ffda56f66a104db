#include "NetUtils/SupposedlyCryptographicallyRandomSequenceGenerator.h"
#include "tests/support/FakeRandomSource.h"

#include <gtest/gtest.h>

#include <barrier>
#include <set>
#include <thread>
#include <vector>

using Generator = CSupposedlyCryptographicallyRandomSequenceGenerator;

namespace
{
// The fake source counts bytes up from 0, so the k-th pool value (k from 0)
// of a fill that started at byte b is the little-endian word of
// b+4k .. b+4k+3.
int RandomWord(int firstByte)
{
    const auto b = [&](int i) { return static_cast<uint32_t>((firstByte + i) & 0xFF); };
    return static_cast<int>(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);
}
}

TEST(RandomSequence, WithoutRefillTheValuesComeRound)
{
    testsupport::FakeRandomSource source;
    Generator generator(4, false, 0);
    EXPECT_FALSE(generator.IsLocked());
    std::vector<int> values;
    for (int i = 0; i < 9; ++i)
        values.push_back(generator.Next());
    EXPECT_EQ(values[0], RandomWord(0));
    EXPECT_EQ(values[3], RandomWord(12));
    EXPECT_EQ(values[4], values[0]);
    EXPECT_EQ(values[8], values[0]);
    EXPECT_EQ(source.Fills(), 1);
}

TEST(RandomSequence, WithRefillTheFifthValueComesFromAFreshFill)
{
    testsupport::FakeRandomSource source;
    Generator generator(4, true, 1);
    EXPECT_TRUE(generator.IsLocked());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(generator.Next(), RandomWord(4 * i));
    EXPECT_EQ(source.Fills(), 2);
    EXPECT_EQ(generator.Next(), RandomWord(16));
}

TEST(RandomSequence, FailedFillsThrow)
{
    testsupport::FakeRandomSource source;
    source.Fail();
    try
    {
        Generator generator(4, true, 1);
        FAIL() << "constructed";
    }
    catch (const std::exception& e)
    {
        EXPECT_EQ(GetExceptionMessage(e), L"CSP failed to generate Random Data");
    }

    source.Fail(false);
    Generator generator(2, true, 1);
    EXPECT_EQ(generator.Next(), RandomWord(0));
    source.Fail();
    // The second draw empties the pool; its refill fails.
    EXPECT_THROW(generator.Next(), Generator::XSequenceGenerationFailure);
    // The index is back at the start: the pool (as it was) is read again.
    source.Fail(false);
    EXPECT_EQ(generator.Next(), RandomWord(0));
}

TEST(RandomSequence, OperatingSystemSourceAndSharedUse)
{
    // Drawn by several threads at once across many refills: no value is
    // lost or handed out twice within one pool.
    Generator generator(64, true, 1);
    constexpr int kThreads = 4;
    constexpr int kDraws = 1000;
    std::barrier start(kThreads);
    std::vector<std::vector<int>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < kDraws; ++i)
                drawn[t].push_back(generator.Next());
        });
    for (auto& thread : threads)
        thread.join();
    std::set<int> distinct;
    for (const auto& values : drawn)
        distinct.insert(values.begin(), values.end());
    // 4000 draws of 32-bit values from the system: collisions are possible
    // but vanishingly rare; a generator that handed out one value twice per
    // pool would lose thousands.
    EXPECT_GT(distinct.size(), size_t{kThreads * kDraws - 5});
}
