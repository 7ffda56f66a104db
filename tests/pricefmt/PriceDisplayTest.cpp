#include "foundation/LocaleNumberBase.h"
#include "pricefmt/GridCellText.h"
#include "pricefmt/PriceDisplayDecimal.h"
#include "pricefmt/PriceDisplayTreasury.h"

#include "tests/support/ScopedUserSymbols.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using CPrice = CPriceDisplay::CPrice;

CPrice P(std::int64_t numerator, std::int64_t denominator = 1)
{
    return CPrice(numerator, denominator);
}

// The user's symbols: "." decimal, "," group, groups of three, for numbers and
// amounts alike; the group switch on.
class PriceText : public testing::Test
{
protected:
    testsupport::ScopedUserSymbols m_symbols{{L'.', L',', "\3"}, {L'.', L',', "\3"}};
    CPriceDisplayTreasury m_treasury;
};
}

TEST_F(PriceText, TreasuryFormat)
{
    const struct
    {
        CPrice price;
        const wchar_t* text;
    } cases[] = {
        {P(99 * 64 + 35, 64), L"99-17+"}, // 99 + 17/32 + 1/64
        {P(99 * 128 + 1, 128), L"99-002"},
        {P(1, 2), L"0-16"},
        {P(-5, 4), L"-1-08"},
        {P(100), L"100-00"},
        {P(127, 128), L"0-316"},
        {P(-1, 128), L"-0-002"},
        {P(0), L"0-00"},
        {P(1, 3), L"0.3333333"},
        {P(1, 256), L"0.00390625"},
        {P(1, 10), L"0.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_treasury.Format(c.price), c.text) << c.text;
}

TEST_F(PriceText, TreasuryValidTexts)
{
    for (const wchar_t* text : {L"", L"99", L"99-", L"-16", L"99-31+", L"99-1", L"99-17+", L"99-002", L"0-316",
                                L"-1-08", L"-0-08", L"9223372036854775807"})
        EXPECT_TRUE(m_treasury.IsValidText(text)) << text;
    for (const wchar_t* text : {L"99-32", L"99-314", L"99.5", L"0.3333333", L"99-17++", L"x", L" 99-16", L"99--16",
                                // Whole parts beyond 64 bits, and values beyond them.
                                L"9223372036854775808", L"99999999999999999999-16", L"9223372036854775807-01"})
        EXPECT_FALSE(m_treasury.IsValidText(text)) << text;
}

TEST_F(PriceText, TreasuryParse)
{
    const struct
    {
        const wchar_t* text;
        CPrice price;
    } cases[] = {
        {L"99-16+", P(6369, 64)},
        {L"-0-08", P(-1, 4)},
        {L"99-1", P(99 * 32 + 1, 32)},
        {L"99-17+", P(99 * 64 + 35, 64)},
        {L"99-002", P(99 * 128 + 1, 128)},
        {L"0-316", P(127, 128)},
        {L"-1-08", P(-5, 4)},
        {L"0-16", P(1, 2)},
        {L"99", P(99)},
        {L"99-", P(99)},
        // The greedy pattern gives the digits after a bare sign to the whole part.
        {L"-16", P(-16)},
        {L"9223372036854775807", P(9223372036854775807)},
        // A mark alone is a fraction of a 32nd.
        {L"+", P(1, 64)},
        {L"-+", P(-1, 64)},
    };
    for (const auto& c : cases)
    {
        CPrice price = P(42);
        ASSERT_TRUE(m_treasury.Parse(c.text, price)) << c.text;
        EXPECT_EQ(price, c.price) << c.text;
    }
    // No price, and no exception: the price is left as it was.
    for (const wchar_t* text :
         {L"", L"-", L"99-314", L"99.5", L"abc", L"99999999999999999999", L"9223372036854775807-01"})
    {
        CPrice price = P(42);
        EXPECT_FALSE(m_treasury.Parse(text, price)) << text;
        EXPECT_EQ(price, P(42)) << text;
    }
}

TEST_F(PriceText, TreasuryTextRoundTripsEvery128th)
{
    for (std::int64_t n = -600; n <= 600; ++n)
    {
        CPrice price;
        const std::wstring text = m_treasury.Format(P(n, 128));
        ASSERT_TRUE(m_treasury.IsValidText(text)) << text;
        ASSERT_TRUE(m_treasury.Parse(text, price)) << text;
        EXPECT_EQ(price, P(n, 128)) << text;
    }
}

TEST_F(PriceText, TreasurySplitTextAndSeparator)
{
    std::wstring leading, trailing;
    m_treasury.SplitText(P(99 * 64 + 35, 64), 2, leading, trailing);
    EXPECT_EQ(leading, L"99-");
    EXPECT_EQ(trailing, L"17+");
    m_treasury.SplitText(P(-5, 4), 9, leading, trailing);
    EXPECT_EQ(leading, L"-1-");
    EXPECT_EQ(trailing, L"08");
    // Not in 128ths: seven decimals, split like the decimal display.
    m_treasury.SplitText(P(1, 3), 2, leading, trailing);
    EXPECT_EQ(leading, L"0.33333");
    EXPECT_EQ(trailing, L"33");
    m_treasury.SplitText(P(12346, 10), 3, leading, trailing);
    EXPECT_EQ(leading, L"1234.6000");
    EXPECT_EQ(trailing, L"000");

    m_symbols.Install({L',', L'.', "\3"}, {L',', L'.', "\3"});
    EXPECT_EQ(m_treasury.GetSeparator(), L'-');
}

TEST_F(PriceText, TreasuryDoubles)
{
    EXPECT_EQ(m_treasury.FormatDouble(99.53125, 7), L"99-17");
    EXPECT_EQ(m_treasury.FormatDouble(0.1, 7), L"0.1");
    EXPECT_TRUE(CPriceDisplayTreasury::IsTreasuryDouble(99.0078125, 7));
    EXPECT_FALSE(CPriceDisplayTreasury::IsTreasuryDouble(99.0078125, 6)); // 99.007813
    EXPECT_FALSE(CPriceDisplayTreasury::IsTreasuryDouble(1.0 / 3, 7));
    EXPECT_TRUE(CPriceDisplayTreasury::IsTreasuryPrice(P(5, 8)));
    EXPECT_FALSE(CPriceDisplayTreasury::IsTreasuryPrice(P(1, 256)));
    EXPECT_FALSE(CPriceDisplayTreasury::IsTreasuryPrice(P(1, 96)));
}

TEST_F(PriceText, DecimalFormatAndParse)
{
    const CPriceDisplayDecimal grouped({2, 4}, true);
    const CPriceDisplayDecimal plain({0, 3}, false);
    EXPECT_EQ(grouped.Format(P(12345675, 10)), L"1,234,567.50");
    EXPECT_EQ(plain.Format(P(12345675, 10)), L"1234567.5");
    EXPECT_EQ(plain.Format(P(-1, 8)), L"-0.125");
    SetDisplayNumbersWithGroupSeparators(false);
    EXPECT_EQ(grouped.Format(P(12345675, 10)), L"1234567.50");

    const struct
    {
        const wchar_t* text;
        CPrice price;
    } cases[] = {
        {L"1.5", P(3, 2)},
        {L"-0.125", P(-1, 8)},
        {L"1.2345", P(247, 200)}, // rounded half up on the fourth decimal
        {L"1.2344", P(617, 500)},
        {L"7", P(7)},
    };
    for (const auto& c : cases)
    {
        CPrice price;
        EXPECT_TRUE(plain.IsValidText(c.text)) << c.text;
        ASSERT_TRUE(plain.Parse(c.text, price)) << c.text;
        EXPECT_EQ(price, c.price) << c.text;
    }
    // Text the formatter cannot read is no price, never an exception.
    for (const wchar_t* text : {L"", L"abc", L"1.2.3", L"1,234.5", L"99999999999999999999", L"-"})
    {
        CPrice price = P(42);
        EXPECT_FALSE(plain.IsValidText(text)) << text;
        EXPECT_FALSE(plain.Parse(text, price)) << text;
        EXPECT_EQ(price, P(42)) << text;
    }
}

TEST_F(PriceText, DecimalSplitText)
{
    const struct
    {
        std::uint8_t minimum, maximum;
        CPrice price;
        unsigned n;
        const wchar_t* leading;
        const wchar_t* trailing;
    } cases[] = {
        {0, 4, P(12345, 10000), 2, L"1.23", L"45"},
        {0, 4, P(12345, 10000), 4, L"1.", L"2345"},
        {0, 4, P(12345, 10000), 5, L"", L"1.2345"},
        {0, 4, P(3, 2), 2, L"1.50", L"00"},
        {0, 0, P(123456), 2, L"1234", L"56"},
        {0, 0, P(7), 3, L"", L"7"},
        {0, 2, P(5), 2, L"5.", L"00"},
        // Grouping never enters the split text.
        {2, 2, P(-123456, 100), 3, L"-123", L"4.56"},
    };
    for (const auto& c : cases)
    {
        std::wstring leading, trailing;
        CPriceDisplayDecimal({c.minimum, c.maximum}, true).SplitText(c.price, c.n, leading, trailing);
        EXPECT_EQ(leading, c.leading) << c.leading << "|" << c.trailing;
        EXPECT_EQ(trailing, c.trailing) << c.leading << "|" << c.trailing;
    }
}

TEST_F(PriceText, DecimalUsesTheMonetarySymbols)
{
    m_symbols.Install({L'.', L',', "\3"}, {L',', L' ', "\3"});
    const CPriceDisplayDecimal display({0, 2}, false);
    EXPECT_EQ(display.GetSeparator(), L',');
    EXPECT_EQ(display.Format(P(3, 2)), L"1,5");
    CPrice price;
    ASSERT_TRUE(display.Parse(L"2,25", price));
    EXPECT_EQ(price, P(9, 4));
}

TEST_F(PriceText, GridCellText)
{
    const CGridNumberSettings both;
    const CGridNumberSettings neither{false, false};
    const auto grid = [](const wchar_t* text) { return [text] { return std::wstring(text); }; };
    const auto unused = [] { return std::wstring(L"unused"); };

    EXPECT_EQ(FormatGridCellText(L"99.53125", 1, kGridFormatTreasury, both, unused), L"99-17");
    EXPECT_EQ(FormatGridCellText(L"0.5", 1, kGridFormatTreasury, both, unused), L"0-16");
    EXPECT_EQ(FormatGridCellText(L"0.1", 1, kGridFormatTreasury, both, unused), L"0.1");
    EXPECT_EQ(FormatGridCellText(L"abc", 1, kGridFormatTreasury, both, unused), L"0-00");
    EXPECT_EQ(FormatGridCellText(L"1e400", 1, kGridFormatTreasury, both, unused), L"1e400");
    EXPECT_EQ(FormatGridCellText(L"99.53125", 0, kGridFormatTreasury, both, unused), L"99.53125");

    EXPECT_EQ(FormatGridCellText(L"12.5%", 0, kGridFormatText, both, unused), L"%12.5");
    EXPECT_EQ(FormatGridCellText(L"1234.5 kg", 0, kGridFormatText, both, unused), L"gk 1,234.5");
    EXPECT_EQ(FormatGridCellText(L"1234.5 kg", 0, kGridFormatText, neither, unused), L"1234.5 kg");
    EXPECT_EQ(FormatGridCellText(L"n/a", 0, kGridFormatText, both, unused), L"n/a");
    EXPECT_EQ(FormatGridCellText(L"7", 0, kGridFormatText, both, unused), L"7");

    EXPECT_EQ(FormatGridCellText(L"x", 0, kGridFormatNumber, both, grid(L"1234567.25")), L"1,234,567.25");
    EXPECT_EQ(FormatGridCellText(L"x", 0, kGridFormatFixed, both, grid(L"-1234")), L"-1,234");
    EXPECT_EQ(FormatGridCellText(L"x", 0, kGridFormatNumber, neither, grid(L"1234567")), L"1234567");
    EXPECT_EQ(FormatGridCellText(L"x", 0, 5, both, grid(L"1234567")), L"1234567");
}
