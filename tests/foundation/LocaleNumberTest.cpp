#include "foundation/Locale.h"
#include "foundation/LocaleNumberBase.h"

#include "tests/support/FakeUserLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
// The symbols the examples are written in: "." decimal, "," group, groups of
// three; the group switch on.
class LocaleNumber : public testing::Test
{
protected:
    using Symbols = testsupport::FakeUserLocale::Symbols;
    void Install(const Symbols& number, const Symbols& currency)
    {
        m_fake.reset();
        m_fake.emplace(number, currency);
        ReloadUserLocales();
    }
    void SetUp() override
    {
        Install({L'.', L',', "\3"}, {L'.', L',', "\3"});
        SetDisplayNumbersWithGroupSeparators(true);
    }
    void TearDown() override
    {
        SetDisplayNumbersWithGroupSeparators(false);
        m_fake.reset();
        ReloadUserLocales();
    }

    std::optional<testsupport::FakeUserLocale> m_fake;
};
}

TEST_F(LocaleNumber, FormatDoubleRoundsTrimsAndGroups)
{
    const struct
    {
        double x;
        int minimum, maximum;
        std::wstring text;
        int decimals;
    } cases[] = {
        {1.5, 0, 4, L"1.5", 1},
        {2.0, 0, 4, L"2", 0},
        {2.0, 2, 4, L"2.00", 2},
        {0.05, 0, 3, L"0.05", 2},
        {-0.5, 1, 4, L"-0.5", 1},
        {0.00000005, 0, 4, L"0", 0},
        {0.00000005, 2, 4, L"0.00", 2},
        {1234567.891, 2, 2, L"1,234,567.89", 2},
        {-1234, 0, 2, L"-1,234", 0},
        {-123, 0, 2, L"-123", 0},
        {123456, 0, 0, L"123,456", 0},
        {1234.5678, 0, 2, L"1,234.57", 2},
        {0.996, 0, 2, L"1", 0},
        {2.5, 3, 1, L"2.500", 3},
        // Rounded to zero: no sign.
        {-0.0004, 0, 3, L"0", 0},
    };
    const CLocaleNumberBase& locale = GetUserNumberLocale();
    for (const auto& c : cases)
    {
        std::wstring text = L"old";
        int decimals = -1;
        EXPECT_TRUE(locale.FormatDouble(c.x, c.minimum, c.maximum, text, decimals, true));
        EXPECT_EQ(c.text, text) << c.x;
        EXPECT_EQ(c.decimals, decimals) << c.x;
    }
}

TEST_F(LocaleNumber, GroupingNeedsBothTheSwitchAndTheFlag)
{
    const CLocaleNumberBase& locale = GetUserNumberLocale();
    std::wstring text;
    EXPECT_TRUE(locale.Format(1234567.891, 2, 2, text, false));
    EXPECT_EQ(L"1234567.89", text);
    SetDisplayNumbersWithGroupSeparators(false);
    EXPECT_TRUE(locale.Format(1234567.891, 2, 2, text, true));
    EXPECT_EQ(L"1234567.89", text);
    EXPECT_EQ(L"1234567.891", FormatDoubleText(1234567.891, 7));
    SetDisplayNumbersWithGroupSeparators(true);
    EXPECT_EQ(L"1,234,567.891", FormatDoubleText(1234567.891, 7));
    EXPECT_EQ(L"0.3333333", FormatDoubleText(1.0 / 3, 7));
}

TEST_F(LocaleNumber, TrimDecimalsCutsWithoutRounding)
{
    const CLocaleNumberBase& locale = GetUserNumberLocale();
    const struct
    {
        std::wstring in;
        int minimum, maximum;
        std::wstring out;
        int decimals;
    } cases[] = {
        {L"1.23456", 0, 2, L"1.23", 2}, {L"1.29999", 0, 2, L"1.29", 2}, {L"1.20", 0, 4, L"1.2", 1},
        {L"1.000", 0, 4, L"1", 0},      {L"1.000", 1, 4, L"1.0", 1},    {L"7", 2, 4, L"7.00", 2},
        {L"7", 0, 4, L"7", 0},          {L"7.", 0, 4, L"7", 0},         {L"7.5", 3, 4, L"7.500", 3},
    };
    for (const auto& c : cases)
    {
        std::wstring text = c.in;
        EXPECT_EQ(c.decimals, locale.TrimDecimals(c.minimum, c.maximum, text)) << c.in;
        EXPECT_EQ(c.out, text) << c.in;
    }
    EXPECT_EQ(3, locale.FindDecimalSeparator(L"1.2.3"));
    EXPECT_EQ(-1, locale.FindDecimalSeparator(L"123"));
    EXPECT_EQ(3, locale.CountDecimals(L"1.234"));
    EXPECT_EQ(0, locale.CountDecimals(L"1234"));
}

TEST(DigitGroups, FollowTheGroupingText)
{
    const struct
    {
        std::wstring grouping, in, out;
    } cases[] = {
        {L"3;0", L"1234567.89", L"1,234,567.89"},
        {L"3;2;0", L"1234567.89", L"12,34,567.89"},
        {L"3", L"1234567", L"1,234,567"},
        {L"", L"1234567", L"1,234,567"},
        {L"0", L"1234567", L"1234567"},
        {L"3;0", L"-123456", L"-123,456"},
        {L"3;0", L"-12", L"-12"},
        {L"3;0", L"123", L"123"},
        {L"4;3;2", L"123456789012", L"1,23,45,678,9012"},
    };
    for (const auto& c : cases)
    {
        std::wstring text = c.in;
        InsertDigitGroups(text, c.grouping, L',');
        EXPECT_EQ(c.out, text) << c.grouping << L" " << c.in;
    }
    EXPECT_EQ(3u, FindNumberEnd(L"-12.5"));
    EXPECT_EQ(3u, FindNumberEnd(L"-12"));
}

TEST_F(LocaleNumber, ParseDoubleReadsTheUsersSymbols)
{
    const struct
    {
        std::wstring text;
        bool ok;
        double value;
    } cases[] = {
        {L"1,234.5", true, 1234.5}, {L"0", true, 0},       {L"0.00", true, 0},    {L"-0.5", true, -0.5},
        {L"+5", true, 5},           {L".25", true, 0.25},  {L"1,2,3", true, 123}, {L"-", false, 0},
        {L"+", false, 0},           {L"12a", false, 0},    {L"-0", false, 0},     {L"", false, 0},
        {L"1.2.3", false, 0},       {L"1-2", false, 0},    {L".", false, 0},      {L"1e5", false, 0},
        // Only a leading sign: none behind a leading separator.
        {L"-.5", true, -0.5},       {L".-5", false, 0},    {L".+5", false, 0},    {L"1.-5", false, 0},
    };
    const CLocaleNumberBase& locale = GetUserNumberLocale();
    for (const auto& c : cases)
    {
        double value = 99;
        EXPECT_EQ(c.ok, locale.ParseDouble(c.text, value)) << c.text;
        EXPECT_EQ(c.ok ? c.value : 99, value) << c.text;
    }
}

TEST_F(LocaleNumber, ParseRationalKeepsTheDigitsUnreduced)
{
    const struct
    {
        std::wstring text;
        unsigned maximum;
        bool ok;
        std::int64_t numerator, denominator;
    } cases[] = {
        {L"1.234", 2, true, 123, 100},
        {L"1.235", 2, true, 124, 100},
        {L"-1.235", 2, true, -124, 100},
        {L"1.2x", 2, false, 0, 0},
        {L"7", 2, true, 7, 1},
        {L"1.50", 2, true, 150, 100},
        {L"-0.005", 2, true, -1, 100},
        {L"1.5", 0, true, 2, 1},
        {L"+.5", 1, true, 5, 10},
        {L"1,234.5", 2, false, 0, 0},
        {L"", 2, false, 0, 0},
        {L".", 2, false, 0, 0},
        {L"1-2", 2, false, 0, 0},
        {L"9223372036854775807", 2, true, INT64_MAX, 1},
        {L"9223372036854775808", 2, false, 0, 0},
        {L"9223372036854775807.5", 0, false, 0, 0},
        {L"0.0000000000000000001", 19, false, 0, 0},
        {L"0.000000000000000001", 18, true, 1, 1000000000000000000},
    };
    const CLocaleNumberBase& locale = GetUserNumberLocale();
    for (const auto& c : cases)
    {
        CLocaleNumberBase::Rational value{42, 43};
        EXPECT_EQ(c.ok, locale.ParseRational(c.text, c.maximum, value)) << c.text;
        EXPECT_EQ(c.ok ? c.numerator : 42, value.numerator) << c.text;
        EXPECT_EQ(c.ok ? c.denominator : 43, value.denominator) << c.text;
    }
}

TEST_F(LocaleNumber, InjectedSymbolsReachEveryFormatter)
{
    // Number symbols "," and "." grouped 3;2, currency symbols "/" and "'"
    // grouped 3;2: grouping and group symbol come from the currency grouping
    // and the number formatter, whichever formatter asks.
    Install({L',', L'.', "\3"}, {L'/', L'\'', "\3\2"});
    EXPECT_EQ(L',', GetUserNumberLocale().GetDecimalSeparator());
    EXPECT_EQ(L'/', GetUserCurrencyLocale().GetDecimalSeparator());
    std::wstring text;
    GetUserNumberLocale().Format(1234567.891, 2, 2, text, true);
    EXPECT_EQ(L"12.34.567,89", text);
    const auto currency = CreateLocaleNumberFormat(1);
    ASSERT_NE(nullptr, currency);
    currency->Format(1234567.891, 2, 2, text, true);
    EXPECT_EQ(L"12.34.567/89", text);
    double value = 0;
    EXPECT_TRUE(GetUserNumberLocale().ParseDouble(L"1.234,5", value));
    EXPECT_EQ(1234.5, value);
    EXPECT_EQ(nullptr, CreateLocaleNumberFormat(2));
    EXPECT_EQ(nullptr, CreateLocaleNumberFormat(-1));
}

TEST_F(LocaleNumber, InvariantTextUsesTheClassicLocale)
{
    Install({L',', L'.', "\3"}, {L',', L'.', "\3"});
    const CLocale<std::numpunct<wchar_t>> invariant(std::locale::classic());
    std::wstring text;
    invariant.Format(1234.5, 0, 2, text, false);
    EXPECT_EQ(L"1234.5", text);
    CLocaleNumberBase::Rational value;
    EXPECT_TRUE(invariant.ParseRational(L"1234.5", 2, value));
    EXPECT_EQ(12345, value.numerator);
}

TEST(UserLocaleNumbers, PinnedBritishLocale)
{
    {
        testsupport::PinnedEnvironmentLocale pinned("en_GB.UTF-8");
        ReloadUserLocales();
        SetDisplayNumbersWithGroupSeparators(true);
        EXPECT_EQ(L'.', GetUserNumberLocale().GetDecimalSeparator());
        EXPECT_EQ(L',', GetUserNumberLocale().GetThousandsSeparator());
        EXPECT_EQ(L'.', GetUserCurrencyLocale().GetDecimalSeparator());
        EXPECT_EQ(L"-1,234,567.891", FormatDoubleText(-1234567.891, 7));
        double value = 0;
        EXPECT_TRUE(GetUserNumberLocale().ParseDouble(L"1,234,567.25", value));
        EXPECT_EQ(1234567.25, value);
        SetDisplayNumbersWithGroupSeparators(false);
    }
    ReloadUserLocales();
}

// Regional settings whose decimal symbol is "," and which have no group
// symbol (Portuguese, Bulgarian): the standard library reports "," as their
// group symbol too, which is none. Typed numbers read with the decimal
// comma, and numbers are written without groups.
TEST(UserLocaleNumbers, DecimalCommaLocalesWithoutAGroupSymbol)
{
    for (const char* name : {"pt_PT.UTF-8", "bg_BG.UTF-8"})
    {
        SCOPED_TRACE(name);
        {
            testsupport::PinnedEnvironmentLocale pinned(name);
            ReloadUserLocales();
            SetDisplayNumbersWithGroupSeparators(true);
            const CLocaleNumberBase& numbers = GetUserNumberLocale();
            ASSERT_EQ(L',', numbers.GetDecimalSeparator()) << "the locale is not installed";
            EXPECT_NE(L',', numbers.GetThousandsSeparator());
            struct Case
            {
                const wchar_t* text;
                std::optional<double> value;
            };
            for (const Case& c : {Case{L"1,5", 1.5}, Case{L"1234,5", 1234.5}, Case{L"-0,25", -0.25},
                                  Case{L"1,2,3", std::nullopt}})
            {
                double value = 0;
                EXPECT_EQ(numbers.ParseDouble(c.text, value), c.value.has_value()) << c.text;
                if (c.value)
                    EXPECT_EQ(*c.value, value) << c.text;
            }
            std::wstring text;
            numbers.Format(1234.5, 0, 2, text, true);
            EXPECT_EQ(L"1234,5", text);
            EXPECT_EQ(L"-1234567,891", FormatDoubleText(-1234567.891, 7));
            const auto fresh = CreateLocaleNumberFormat(0);
            double value = 0;
            EXPECT_TRUE(fresh->ParseDouble(L"1,5", value));
            EXPECT_EQ(1.5, value);
            SetDisplayNumbersWithGroupSeparators(false);
        }
        ReloadUserLocales();
    }
}
