// Diagnostic lines reach the standard error only when the environment asks
// for them; an installed sink receives every line.

#include "platform/system/DebugOutput.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DebugOutput, GoesToTheStandardErrorOnlyWhenAskedFor)
{
    struct Case
    {
        const char* value;
        std::string printed;
    };
    const Case cases[] = {
        {nullptr, ""}, {"", ""}, {"0", ""}, {"1", "seed *.cfg\n"}, {"yes", "seed *.cfg\n"},
    };
    for (const Case& c : cases)
    {
        const testsupport::ScopedEnv variable(platform::kDebugOutputVariable, c.value);
        testing::internal::CaptureStderr();
        platform::OutputDebugString(L"seed *.cfg");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed) << (c.value ? c.value : "(unset)");
    }

    // A sink hears every line, asked for or not, and nothing is printed.
    const testsupport::ScopedEnv variable(platform::kDebugOutputVariable, nullptr);
    std::vector<std::wstring> lines;
    auto previous = platform::SetDebugOutputSink([&lines](const std::wstring& line) { lines.push_back(line); });
    testing::internal::CaptureStderr();
    platform::OutputDebugString(L"heard");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    platform::SetDebugOutputSink(previous);
    EXPECT_EQ(lines, std::vector<std::wstring>{L"heard"});
}
