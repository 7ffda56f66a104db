#include "platform/network/NameResolver.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace
{
// The number of threads of this process (one read, so that a thread still
// ending is seen).
long ThreadCount()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Threads:", 0) == 0)
            return std::stol(line.substr(8));
    return -1;
}
}

// A look-up answered in time leaves no thread of its own running: the thread
// that asked the system's resolver is gone by the time the answer returns
// (its resolver state is freed only as that thread ends, so one ending while
// the process ends is found holding memory).
TEST(SystemNameResolver, ALookUpAnsweredInTimeLeavesNoThreadBehind)
{
    auto& resolver = platform::SystemNameResolver();
    const long before = ThreadCount();
    for (int i = 0; i < 20; ++i)
    {
        const platform::ResolveResult found = resolver.ResolveIPv4("localhost");
        ASSERT_EQ(0u, found.error);
        EXPECT_EQ(std::vector<std::string>{"127.0.0.1"}, found.addresses);
        ASSERT_EQ(before, ThreadCount()) << "look-up " << i;
    }
}
