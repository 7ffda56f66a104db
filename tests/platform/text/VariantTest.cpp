#include "platform/text/Variant.h"

#include "platform/text/OleDateTime.h"
#include "tests/support/FakeUserLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
// The text converted to the type under the locale; false when it does not convert.
bool Convert(const std::wstring& text, VARTYPE type, VARIANT& out, LCID locale = LOCALE_EN_GB)
{
    out = platform::MakeStringVariant(text);
    const bool ok = platform::VariantChangeType(out, type, locale);
    if (!ok)
    {
        EXPECT_EQ(VT_BSTR, out.vt);
        EXPECT_EQ(text, out.bstrVal);
    }
    return ok;
}
}

TEST(Variant, TextToNumbersUnderEnglishUnitedKingdom)
{
    const struct
    {
        std::wstring text;
        bool ok;
        double value;
    } doubles[] = {
        {L"1.5", true, 1.5},        {L" 42 ", true, 42},      {L"-0.25", true, -0.25},
        {L"+3", true, 3},           {L".5", true, 0.5},       {L"1,500.25", true, 1500.25},
        {L"12,345,678", true, 12345678}, {L"1e3", true, 1000}, {L"2.5E-1", true, 0.25},
        {L"1,5", false, 0},         {L"1,50", false, 0},      {L",500", false, 0},
        {L"1.5.2", false, 0},       {L"", false, 0},          {L"  ", false, 0},
        {L"12abc", false, 0},       {L"1e", false, 0},        {L"1e999", false, 0},
        {L"-", false, 0},           {L"\u00a31", false, 0},
    };
    for (const auto& c : doubles)
    {
        VARIANT v;
        ASSERT_EQ(c.ok, Convert(c.text, VT_R8, v)) << testing::PrintToString(c.text);
        if (c.ok)
        {
            EXPECT_DOUBLE_EQ(c.value, v.dblVal) << testing::PrintToString(c.text);
        }
    }
}

TEST(Variant, TextToIntegersRoundsHalfToEvenAndChecksTheRange)
{
    const struct
    {
        std::wstring text;
        VARTYPE type;
        bool ok;
        int64_t value;
    } cases[] = {
        {L"2147483647", VT_I4, true, 2147483647},   {L"-2147483648", VT_I4, true, -2147483648LL},
        {L"2147483648", VT_I4, false, 0},           {L"2.5", VT_I4, true, 2},
        {L"3.5", VT_I4, true, 4},                   {L"-2.5", VT_I4, true, -2},
        {L"1,000", VT_I4, true, 1000},              {L"1e2", VT_I4, true, 100},
        {L"4294967295", VT_UI4, true, 4294967295LL}, {L"4294967296", VT_UI4, false, 0},
        {L"-1", VT_UI4, false, 0},                  {L"-0", VT_UI4, true, 0},
        {L"-0.4", VT_UI4, true, 0},                 {L"9223372036854775807", VT_I8, true, INT64_MAX},
        {L"300", VT_UI1, false, 0},                 {L"x", VT_I4, false, 0},
    };
    for (const auto& c : cases)
    {
        VARIANT v;
        ASSERT_EQ(c.ok, Convert(c.text, c.type, v)) << testing::PrintToString(c.text);
        if (!c.ok)
            continue;
        EXPECT_EQ(c.type, v.vt);
        const int64_t got = c.type == VT_I4 ? v.lVal : c.type == VT_UI4 ? static_cast<int64_t>(v.ulVal) : v.llVal;
        EXPECT_EQ(c.value, got) << testing::PrintToString(c.text);
    }
}

TEST(Variant, TextToTruthValues)
{
    const struct
    {
        std::wstring text;
        bool ok;
        VARIANT_BOOL value;
    } cases[] = {
        {L"True", true, VARIANT_TRUE}, {L"false", true, VARIANT_FALSE}, {L" TRUE ", true, VARIANT_TRUE},
        {L"1", true, VARIANT_TRUE},    {L"-1", true, VARIANT_TRUE},     {L"0", true, VARIANT_FALSE},
        {L"0.0", true, VARIANT_FALSE}, {L"yes", false, 0},              {L"", false, 0},
    };
    for (const auto& c : cases)
    {
        VARIANT v;
        ASSERT_EQ(c.ok, Convert(c.text, VT_BOOL, v)) << testing::PrintToString(c.text);
        if (c.ok)
        {
            EXPECT_EQ(c.value, v.boolVal) << testing::PrintToString(c.text);
        }
    }
}

TEST(Variant, ValuesToText)
{
    const auto text = [](VARIANT v, uint16_t flags = 0) {
        EXPECT_TRUE(platform::VariantChangeType(v, VT_BSTR, LOCALE_EN_GB, flags));
        return v.bstrVal;
    };
    VARIANT v;
    v.vt = VT_R8;
    v.dblVal = 1.5;
    EXPECT_EQ(L"1.5", text(v));
    v.dblVal = 0.1;
    EXPECT_EQ(L"0.1", text(v));
    v.dblVal = 1e20;
    EXPECT_EQ(L"1E+20", text(v));
    v.vt = VT_I4;
    v.lVal = -42;
    EXPECT_EQ(L"-42", text(v));
    v.vt = VT_BOOL;
    v.boolVal = VARIANT_TRUE;
    EXPECT_EQ(L"-1", text(v));
    EXPECT_EQ(L"True", text(v, VARIANT_ALPHABOOL));
    v.vt = VT_EMPTY;
    EXPECT_EQ(L"", text(v));
    v.vt = VT_NULL;
    EXPECT_FALSE(platform::VariantChangeType(v, VT_BSTR, LOCALE_EN_GB));
    EXPECT_EQ(VT_NULL, v.vt);
}

TEST(Variant, TheUserLocaleGivesItsOwnSymbols)
{
    testsupport::FakeUserLocale german({L',', L'.', "\3"}, {L',', L'.', "\3"});
    VARIANT v;
    ASSERT_TRUE(Convert(L"1.500,25", VT_R8, v, LOCALE_USER_DEFAULT));
    EXPECT_DOUBLE_EQ(1500.25, v.dblVal);
    ASSERT_TRUE(Convert(L"1,5", VT_R8, v, LOCALE_USER_DEFAULT));
    EXPECT_DOUBLE_EQ(1.5, v.dblVal);
    // Locale 2057 keeps its own rules whatever the user's settings are.
    ASSERT_TRUE(Convert(L"1.5", VT_R8, v, LOCALE_EN_GB));
    EXPECT_DOUBLE_EQ(1.5, v.dblVal);
    EXPECT_FALSE(Convert(L"1,5", VT_R8, v, LOCALE_EN_GB));
}

// Portuguese settings: a decimal comma and no group symbol (which the
// standard library reports as "," too).
TEST(Variant, ADecimalCommaWithoutAGroupSymbolReadsAsTheDecimal)
{
    testsupport::PinnedEnvironmentLocale portuguese("pt_PT.UTF-8");
    VARIANT v;
    ASSERT_TRUE(Convert(L"1,5", VT_R8, v, LOCALE_USER_DEFAULT));
    EXPECT_DOUBLE_EQ(1.5, v.dblVal);
    ASSERT_TRUE(Convert(L"1234,25", VT_R8, v, LOCALE_USER_DEFAULT));
    EXPECT_DOUBLE_EQ(1234.25, v.dblVal);
    EXPECT_FALSE(Convert(L"1,234,5", VT_R8, v, LOCALE_USER_DEFAULT));
}

namespace
{
struct Fields
{
    int year, month, day, hour, minute, second;
};

// The text read as a date under the locale, as fields; nullopt when refused.
std::optional<Fields> ReadDate(const std::wstring& text, LCID locale = LOCALE_EN_GB)
{
    double date = 0;
    SYSTEMTIME st;
    if (!platform::VarDateFromStr(text, locale, date))
        return std::nullopt;
    EXPECT_TRUE(platform::VariantTimeToSystemTime(date, st));
    return Fields{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

bool operator==(const Fields& a, const Fields& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}
}

TEST(Variant, DateTextsUnderEnglishUnitedKingdom)
{
    const struct
    {
        std::wstring text;
        std::optional<Fields> fields;
    } cases[] = {
        {L"2009-03-07 08:05:09", Fields{2009, 3, 7, 8, 5, 9}},
        {L"2009-03-07", Fields{2009, 3, 7, 0, 0, 0}},
        {L"07/03/2009", Fields{2009, 3, 7, 0, 0, 0}},
        {L"7.3.2009 23:59", Fields{2009, 3, 7, 23, 59, 0}},
        {L"07-Mar-2009", Fields{2009, 3, 7, 0, 0, 0}},
        {L"7 March 2009 8:05 pm", Fields{2009, 3, 7, 20, 5, 0}},
        {L"March 7, 2009", Fields{2009, 3, 7, 0, 0, 0}},
        {L"07/03/29", Fields{2029, 3, 7, 0, 0, 0}},
        {L"07/03/30", Fields{1930, 3, 7, 0, 0, 0}},
        {L"12:00 AM", Fields{1899, 12, 30, 0, 0, 0}},
        {L"2000-02-29", Fields{2000, 2, 29, 0, 0, 0}},
        {L"2009-02-29", std::nullopt},
        {L"31/04/2009", std::nullopt},
        {L"07/13/2009", std::nullopt},
        {L"2009-03-07 24:00", std::nullopt},
        {L"13:00 PM", std::nullopt},
        {L"2009-03-07 08:05:09.5", std::nullopt},
        {L"07/03-2009", std::nullopt},
        {L"yesterday", std::nullopt},
        {L"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fields, ReadDate(c.text)) << testing::PrintToString(c.text);
}

TEST(Variant, DateOrderOfTheUserLocale)
{
    {
        testsupport::PinnedEnvironmentLocale pinned("en_GB.UTF-8");
        EXPECT_EQ((Fields{2009, 3, 7, 0, 0, 0}), ReadDate(L"07/03/2009", LOCALE_USER_DEFAULT));
    }
    testsupport::PinnedEnvironmentLocale pinned("C");
    EXPECT_EQ((Fields{2009, 7, 3, 0, 0, 0}), ReadDate(L"07/03/2009", LOCALE_USER_DEFAULT));
    EXPECT_EQ((Fields{2009, 3, 7, 0, 0, 0}), ReadDate(L"2009/03/07", LOCALE_USER_DEFAULT));
}

TEST(Variant, DatesToText)
{
    const auto text = [](double date) {
        VARIANT v;
        v.vt = VT_DATE;
        v.date = date;
        EXPECT_TRUE(platform::VariantChangeType(v, VT_BSTR, LOCALE_EN_GB));
        return v.bstrVal;
    };
    double date = 0;
    ASSERT_TRUE(platform::VarDateFromStr(L"2009-03-07 08:05:09", LOCALE_EN_GB, date));
    EXPECT_EQ(L"07/03/2009 08:05:09", text(date));
    EXPECT_EQ(L"07/03/2009", text(std::floor(date)));
    EXPECT_EQ(L"06:00:00", text(0.25));
    VARIANT v = platform::MakeStringVariant(L"07/03/2009");
    ASSERT_TRUE(platform::VariantChangeType(v, VT_DATE, LOCALE_EN_GB));
    EXPECT_DOUBLE_EQ(std::floor(date), v.date);
    v.vt = VT_R8;
    v.dblVal = 1e9;
    EXPECT_FALSE(platform::VariantChangeType(v, VT_DATE, LOCALE_EN_GB));
}
