// Every package the engine publishes in the run of ImpliedGoldenScenario.h,
// compared line by line with a recorded run. ZENTRY_UPDATE_GOLDEN=1 records
// the run anew.
#include "tests/prices/implied/ImpliedGoldenScenario.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace impliedgoldentest
{
namespace
{
TEST(ImpliedGolden, PublishedPackagesMatchTheRecordedRun)
{
    const std::string run = RecordRun();
    const std::string path = std::string(ZENTRY_SOURCE_DIR "/tests/prices/data/implied/period-spreads.golden");
    if (const char* update = std::getenv("ZENTRY_UPDATE_GOLDEN"); update && std::string(update) == "1")
    {
        std::ofstream(path, std::ios::binary) << run;
        GTEST_SKIP() << "recorded " << path;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    std::stringstream expected;
    expected << file.rdbuf();
    std::istringstream want(expected.str()), got(run);
    std::string a, b;
    for (size_t line = 1;; ++line)
    {
        const bool moreWant = static_cast<bool>(std::getline(want, a));
        const bool moreGot = static_cast<bool>(std::getline(got, b));
        if (!moreWant && !moreGot)
            break;
        ASSERT_EQ(moreWant ? a : "(end)", moreGot ? b : "(end)") << "line " << line;
    }
}
}
}
