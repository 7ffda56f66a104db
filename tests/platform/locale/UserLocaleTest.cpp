#include "platform/locale/UserLocale.h"

#include "tests/support/FakeUserLocale.h"

#include <gtest/gtest.h>

TEST(UserLocale, GroupingBytesBecomeThePlatformText)
{
    const struct
    {
        std::string grouping;
        std::wstring text;
    } cases[] = {
        {"", L"0"},                {"\3", L"3;0"},         {"\3\3", L"3;0"},     {"\3\2", L"3;2;0"},
        {"\3\2\2", L"3;2;0"},      {"\3\177", L"3"},       {"\3\2\177", L"3;2"}, {"\4\3\2", L"4;3;2;0"},
        {std::string("\3\xff", 2), L"3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, platform::GroupingToText(c.grouping)) << testing::PrintToString(c.grouping);
}

TEST(UserLocale, DefaultLocaleComesFromTheEnvironment)
{
    {
        testsupport::PinnedEnvironmentLocale pinned("en_GB.UTF-8");
        const std::locale locale = platform::GetUserDefaultLocale();
        EXPECT_EQ("en_GB.UTF-8", locale.name());
        EXPECT_EQ(L',', std::use_facet<std::numpunct<wchar_t>>(locale).thousands_sep());
        EXPECT_EQ(L"3;0", platform::GetUserMonetaryGrouping());
    }
    {
        // A locale that is not installed leaves the classic one, as it would
        // a C program.
        testsupport::PinnedEnvironmentLocale pinned("xx_YY.UTF-8");
        EXPECT_EQ("C", platform::GetUserDefaultLocale().name());
    }
}

TEST(UserLocale, AnInstalledSourceReplacesTheEnvironment)
{
    {
        testsupport::FakeUserLocale fake({L',', L'.', "\3\2"}, {L'/', L'\'', "\4"});
        const std::locale locale = platform::GetUserDefaultLocale();
        EXPECT_EQ(L',', std::use_facet<std::numpunct<wchar_t>>(locale).decimal_point());
        EXPECT_EQ(L"4;0", platform::GetUserMonetaryGrouping());
    }
    testsupport::PinnedEnvironmentLocale pinned("en_GB.UTF-8");
    EXPECT_EQ("en_GB.UTF-8", platform::GetUserDefaultLocale().name());
}
