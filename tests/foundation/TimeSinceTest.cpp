#include <gtest/gtest.h>

#include "foundation/SystemTime.h"
#include "foundation/TimeSince.h"

TEST(TimeSince, SpansUnderADayInWordsElseTheTime)
{
    const CSystemTime start(2024, 3, 0, 5, 10, 0, 0, 0);
    struct Case
    {
        CSystemTimeSpan span;
        const wchar_t* text;
    };
    const Case cases[] = {
        {CSystemTimeSpan(0, 0, 0, 0, 0), L""},
        {CSystemTimeSpan(0, 0, 0, 1, 0), L"1 second"},
        {CSystemTimeSpan(0, 0, 0, 59, 999), L"59 seconds"},
        {CSystemTimeSpan(0, 0, 1, 1, 0), L"1 min, 1 second"},
        {CSystemTimeSpan(0, 0, 2, 0, 0), L"2 mins"},
        {CSystemTimeSpan(0, 1, 0, 30, 0), L"1 hour"},
        {CSystemTimeSpan(0, 2, 5, 7, 0), L"2 hours, 5 mins"},
        {CSystemTimeSpan(0, 23, 59, 59, 0), L"23 hours, 59 mins"},
    };
    for (const Case& c : cases)
    {
        std::wstring text;
        FormatTimeSince(start, start + c.span, text);
        EXPECT_EQ(text, c.text);
        FormatTimeSince(start + c.span, start, text);
        EXPECT_EQ(text, c.text) << "either way round";
    }
    std::wstring text;
    FormatTimeSince(start, start + CSystemTimeSpan(1, 0, 0, 0, 0), text);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find(L"hour"), std::wstring::npos) << "a day apart shows the time itself";
}
