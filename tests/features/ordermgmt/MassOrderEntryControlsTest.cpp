// The rules of the mass order entry cell controls and of the selection
// dialog that need no window: spin stepping with bounds, wrapping and
// rounding to the tick, cleaning and writing numbers, typed times, the price
// colour of a price type entry, the rows text and the servers whose accounts
// may be chosen.

#include "features/ordermgmt/MassOrderEntryControls.h"
#include "features/ordermgmt/MassOrderEntrySelectionDlg.h"
#include "foundation/LocaleNumberBase.h"
#include "platform/text/Variant.h"
#include "ui/edits/NumEdit.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace
{
using gridmodel::CGXStyle;

CGXStyle SpinStyle(double minimum, double maximum, double step, bool wrap, int minDecimals = 0, int maxDecimals = 4)
{
    CGXStyle style;
    const auto number = [&style](uint16_t id, double value) {
        wchar_t text[32];
        std::swprintf(text, 32, L"%g", value);
        style.SetUserAttribute(id, text);
    };
    number(moe::kMinimumAttribute, minimum);
    number(moe::kMaximumAttribute, maximum);
    number(moe::kStepAttribute, step);
    number(moe::kWrapAttribute, wrap ? 1 : 0);
    number(moe::kMinDecimalsAttribute, minDecimals);
    number(moe::kMaxDecimalsAttribute, maxDecimals);
    return style;
}

std::wstring MoeDateText(double date)
{
    std::wstring text;
    platform::VarBstrFromDate(date, 0x400, text);
    return text;
}
}

TEST(MassOrderEntryControlsTest, SpinButtonsStepWithinTheBoundsAndWrapOnlyWhenAsked)
{
    const moe::CSpinRules wrapping = moe::ReadSpinRules(SpinStyle(1, 10, 0.5, true));
    const moe::CSpinRules stopping = moe::ReadSpinRules(SpinStyle(1, 10, 0.5, false));
    const struct
    {
        const moe::CSpinRules& rules;
        double value;
        bool up;
        double expected;
    } cases[] = {
        {wrapping, 10, true, 1},   {wrapping, 1, false, 10}, {wrapping, 5, true, 5.5},
        {wrapping, 5, false, 4.5}, {stopping, 10, true, 10}, {stopping, 1, false, 1},
        // Off the tick: stepped, then rounded to the nearest multiple.
        {wrapping, 4.9, true, 5.5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(moe::StepSpinValue(c.value, c.rules, c.up, true), c.expected) << c.value << " " << c.up;

    // 1.13 up by 0.25 is 1.38, the nearest multiple 1.5.
    const moe::CSpinRules quarter = moe::ReadSpinRules(SpinStyle(0, 100, 0.25, false));
    EXPECT_DOUBLE_EQ(moe::StepSpinValue(1.13, quarter, true, true), 1.5);
    // An inactive control only rounds and clamps.
    EXPECT_DOUBLE_EQ(moe::StepSpinValue(1.13, quarter, true, false), 1.25);
    EXPECT_DOUBLE_EQ(moe::StepSpinValue(120, quarter, false, false), 100);

    // A style without attributes has no bounds, no step and no decimals.
    const moe::CSpinRules none = moe::ReadSpinRules(CGXStyle());
    EXPECT_FALSE(none.minimum || none.maximum || none.step);
    EXPECT_DOUBLE_EQ(moe::StepSpinValue(3.3, none, true, true), 3.3);
}

TEST(MassOrderEntryControlsTest, NumbersAreCleanedAndWrittenWithTheDecimalsTheyNeed)
{
    const struct
    {
        const wchar_t* text;
        unsigned maxDecimals;
        const wchar_t* cleaned;
    } cleaning[] = {
        {L"1.23456", 4, L"1.2345"}, {L"1,5", 2, L"15"},   {L"-12.5x", 1, L"-12.5"},
        {L"7.", 0, L"7"},           {L"1.2.3", 3, L"1.23"}, {L"", 2, L""},
    };
    for (const auto& c : cleaning)
        EXPECT_EQ(CNumEdit::CleanNumberText(c.text, L'.', c.maxDecimals), c.cleaned) << c.text;

    const wchar_t separator = GetUserNumberLocale().GetDecimalSeparator();
    const auto written = [separator](const std::wstring& text) {
        CGXStyle style = SpinStyle(0, 100, 0.01, false, 2, 4);
        std::wstring local = text;
        for (wchar_t& c : local)
            if (c == L'.')
                c = separator;
        moe::CMassOrderEntrySpinControl::WriteNumber(style, local);
        return style;
    };
    EXPECT_EQ(written(L"1.5").GetPlaces(), 2);
    EXPECT_EQ(written(L"1.2345").GetPlaces(), 4);
    EXPECT_EQ(written(L"1.5").GetFormat(), moe::kNumberFormat);
    EXPECT_EQ(written(L"1.5").GetValueType(), gridmodel::GXValueType::numeric);
    EXPECT_EQ(written(L"abc").GetValue(), written(L"0").GetValue());

    EXPECT_TRUE(moe::HasOnlyNumberCharacters(L"-1,234.5", L'.', L','));
    EXPECT_FALSE(moe::HasOnlyNumberCharacters(L"12a", L'.', L','));
}

TEST(MassOrderEntryControlsTest, TypedTimesMustBeWholeAndWithinTheCellsDay)
{
    // 1 March 2026: earliest 00:00:01, latest 23:59:59.
    const double day = 46082;
    CGXStyle style;
    style.SetUserAttribute(moe::kDateAttribute, MoeDateText(day));
    style.SetUserAttribute(moe::kEarliestAttribute, MoeDateText(day + 1.0 / 86400));
    style.SetUserAttribute(moe::kLatestAttribute, MoeDateText(day + 86399.0 / 86400));
    const struct
    {
        const wchar_t* text;
        bool accepted;
    } cases[] = {
        {L"09:30:00", true},  {L"23:59:59", true}, {L"9:30:00", false},  {L"09-30-00", false},
        {L"24:00:00", false}, {L"12:60:00", false}, {L"12:00:60", false}, {L"00:00:00", false},
        {L"0a:30:00", false}, {L"09:30:000", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(moe::ConvertTimeEntry(c.text, &style).has_value(), c.accepted) << c.text;

    const std::optional<std::wstring> value = moe::ConvertTimeEntry(L"09:30:00", &style);
    ASSERT_TRUE(value);
    EXPECT_NEAR(std::wcstod(value->c_str(), nullptr), day + 9.5 / 24, 1e-6);
    // Without a style the text passes unchanged; a style whose date does not
    // read refuses every text.
    EXPECT_EQ(moe::ConvertTimeEntry(L"09:30:00", nullptr), std::optional<std::wstring>(L"09:30:00"));
    CGXStyle broken = style;
    broken.SetUserAttribute(moe::kDateAttribute, L"not a date");
    EXPECT_FALSE(moe::ConvertTimeEntry(L"09:30:00", &broken));
}

TEST(MassOrderEntryControlsTest, PriceTypesTakeTheColourKeysOfTheirStates)
{
    const struct
    {
        const wchar_t* text;
        uint32_t status;
        uint32_t kind;
    } cases[] = {
        {L"Firm", 0, 0},       {L"FOK", 0, 0},       {L"FAK", 0, 0},         {L"MKT", 0, 0},
        {L"Indicative", 2, 1}, {L"Reference", 5, 1}, {L"Withheld", 1, 1},    {L"Something", 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(moe::PriceTypeColourKey(c.text, L"FOK", L"FAK", L"MKT"), PriceColourKey(c.status, c.kind, 4, 4))
            << c.text;
}

TEST(MassOrderEntryControlsTest, RowCountsAndServerVersionsOfTheSelection)
{
    const struct
    {
        const wchar_t* text;
        bool inRange;
    } cases[] = {
        {L"0", false},  {L"2001", false}, {L"-5", false}, {L" 5", false},   {L"abc", false}, {L"", false},
        {L"5 ", false}, {L"99999999999", false}, {L"2000", true}, {L"1", true}, {L"007", true}, {L"+5", true},
    };
    for (const auto& c : cases)
    {
        const auto rows = CMassOrderEntrySelectionDlg::ReadRowCount(c.text);
        const bool inRange = rows && *rows >= CMassOrderEntrySelectionDlg::kMinRows &&
                             *rows <= CMassOrderEntrySelectionDlg::kMaxRows;
        EXPECT_EQ(inRange, c.inRange) << c.text;
    }
    EXPECT_EQ(CMassOrderEntrySelectionDlg::ReadRowCount(L"007"), std::optional<uint32_t>(7));

    // Major in bits 24 to 31, minor in 16 to 23, build in 0 to 15: only the
    // minor number counts.
    const auto version = [](uint32_t major, uint32_t minor, uint32_t build) {
        return (major << 24) | (minor << 16) | build;
    };
    EXPECT_FALSE(CMassOrderEntrySelectionDlg::IsServerVersionUsable(version(9, 1, 500)));
    EXPECT_FALSE(CMassOrderEntrySelectionDlg::IsServerVersionUsable(version(9, 0, 0)));
    EXPECT_TRUE(CMassOrderEntrySelectionDlg::IsServerVersionUsable(version(8, 2, 0)));
    EXPECT_TRUE(CMassOrderEntrySelectionDlg::IsServerVersionUsable(version(9, 3, 7)));
}
