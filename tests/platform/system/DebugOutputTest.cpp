// Diagnostic lines reach the standard error only when the environment asks
// for them; an installed sink receives every line.

#include "platform/system/DebugOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Sets the variable for the life of the object, then puts the old value back.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        Set(value);
    }
    ~ScopedVariable() { Set(m_old); }

private:
    void Set(const std::optional<std::string>& value)
    {
        if (value)
            setenv(m_name, value->c_str(), 1);
        else
            unsetenv(m_name);
    }
    const char* m_name;
    std::optional<std::string> m_old;
};
}

TEST(DebugOutput, GoesToTheStandardErrorOnlyWhenAskedFor)
{
    struct Case
    {
        std::optional<std::string> value;
        std::string printed;
    };
    const Case cases[] = {
        {std::nullopt, ""}, {std::string(""), ""}, {std::string("0"), ""}, {std::string("1"), "seed *.cfg\n"},
        {std::string("yes"), "seed *.cfg\n"},
    };
    for (const Case& c : cases)
    {
        ScopedVariable variable(platform::kDebugOutputVariable, c.value);
        testing::internal::CaptureStderr();
        platform::OutputDebugString(L"seed *.cfg");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed) << c.value.value_or("(unset)");
    }

    // A sink hears every line, asked for or not, and nothing is printed.
    ScopedVariable variable(platform::kDebugOutputVariable, std::nullopt);
    std::vector<std::wstring> lines;
    auto previous = platform::SetDebugOutputSink([&lines](const std::wstring& line) { lines.push_back(line); });
    testing::internal::CaptureStderr();
    platform::OutputDebugString(L"heard");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    platform::SetDebugOutputSink(previous);
    EXPECT_EQ(lines, std::vector<std::wstring>{L"heard"});
}
