#pragma once
// How the cost of a piece of work grows with its input: the processor time
// the calling thread spends in it (the least of a few runs, so that a
// passing load on the machine counts little), compared between two sizes of
// one input in the same run. Never a limit in seconds: only the ratio of two
// sizes says whether the work grows faster than its input.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace testsupport
{
// Seconds of this thread's processor time that work takes, the least of
// runs runs; prepare (when given) runs before each run and is not counted.
inline double ThreadSecondsOf(const std::function<void()>& work, int runs = 3,
                              const std::function<void()>& prepare = {})
{
    double least = 1e300;
    for (int i = 0; i < runs; ++i)
    {
        if (prepare)
            prepare();
        timespec begin{}, end{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &begin);
        work();
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        const double seconds =
            static_cast<double>(end.tv_sec - begin.tv_sec) + static_cast<double>(end.tv_nsec - begin.tv_nsec) * 1e-9;
        least = std::min(least, seconds);
    }
    return least;
}

// The cost of the larger size over the smaller one's; a floor of a
// millisecond keeps a smaller size that costs next to nothing from making
// any ratio look large.
// The figures go to the output, so that every run shows them.
inline double CostRatio(double smaller, double larger)
{
    const double ratio = larger / std::max(smaller, 1e-3);
    std::printf("[ cost     ] %.4f s, then %.4f s: ratio %.2f\n", smaller, larger, ratio);
    return ratio;
}
}
