#pragma once
// What a piece of work costs, for tests that check how the cost grows with
// the size of its input: two sizes are run in one test and the ratio of their
// costs is compared, never a time limit. The cost is the processor time of
// the calling thread, the least of a few runs, so that other work on the
// machine counts as little as it can.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

namespace testsupport
{
inline double ThreadProcessorSeconds() noexcept
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The least processor time one run of the work took.
template <typename Work> double CostOf(Work&& work, int runs = 3)
{
    double least = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run)
    {
        const double start = ThreadProcessorSeconds();
        work();
        least = std::min(least, ThreadProcessorSeconds() - start);
    }
    return least;
}

// Seconds of this thread's processor time that work takes, the least of
// runs runs; prepare (when given) runs before each run and is not counted.
inline double ThreadSecondsOf(const std::function<void()>& work, int runs = 3,
                              const std::function<void()>& prepare = {})
{
    double least = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run)
    {
        if (prepare)
            prepare();
        least = std::min(least, CostOf(work, 1));
    }
    return least;
}

// How many times the cost of the large work is that of the small one. The
// runs of the two alternate, so that a spell of load on the machine weighs on
// both sizes alike rather than on the one measured during it.
template <typename Small, typename Large> double CostRatio(Small&& small, Large&& large, int runs = 3)
{
    double smallCost = std::numeric_limits<double>::max();
    double largeCost = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run)
    {
        smallCost = std::min(smallCost, CostOf(small, 1));
        largeCost = std::min(largeCost, CostOf(large, 1));
    }
    return largeCost / std::max(smallCost, 1e-6);
}

// The ratio of two costs measured apart; a floor of a millisecond keeps a
// smaller size that costs next to nothing from making any ratio look large.
// The figures go to the output, so that every run shows them.
inline double CostRatio(double smaller, double larger)
{
    const double ratio = larger / std::max(smaller, 1e-3);
    std::printf("[ cost     ] %.4f s, then %.4f s: ratio %.2f\n", smaller, larger, ratio);
    return ratio;
}

// The ratio of the costs a measure gives for two sizes, the least of a few
// alternating runs of each; the measure times only what grows with the size
// and returns its cost.
template <typename Measure> double CostRatioOfSizes(Measure&& measure, int smaller, int larger, int runs = 2)
{
    double small = std::numeric_limits<double>::max();
    double large = std::numeric_limits<double>::max();
    for (int run = 0; run < runs; ++run)
    {
        small = std::min(small, measure(smaller));
        large = std::min(large, measure(larger));
    }
    return CostRatio(small, large);
}
}
