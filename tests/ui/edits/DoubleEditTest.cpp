#include "ui/edits/DoubleEdit.h"

#include "tests/support/FakeEditControl.h"
#include "tests/support/ScopedUserSymbols.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The user's decimal separator is ',' throughout.
class DoubleEditTest : public testing::Test
{
protected:
    void Make(double minimum, double maximum, int maximumDecimals, bool multiplierKeys = false)
    {
        edit = std::make_unique<CDoubleEdit>(0, 0, maximumDecimals, minimum, maximum);
        edit->SetMultiplierKeys(multiplierKeys);
        edit->Attach(control);
        control.onChar = [this](wchar_t key) {
            edit->OnChar(key, 1);
            return true;
        };
        control.onChange = [this] { edit->OnChange(); };
    }
    void Show(const std::wstring& text, int start, int end)
    {
        control.SetText(text);
        control.SetSel(start, end);
    }
    std::pair<int, int> Selection() const
    {
        int start = 0, end = 0;
        control.GetSel(start, end);
        return {start, end};
    }

    testsupport::ScopedUserSymbols symbols{{L',', L'.', "\3"}, {L',', L'.', "\3"}, false};
    testsupport::FakeEditControl control;
    std::unique_ptr<CDoubleEdit> edit;
};

TEST_F(DoubleEditTest, Keystrokes)
{
    struct Case
    {
        const char* name;
        double minimum, maximum;
        int maximumDecimals;
        bool multiplierKeys;
        const wchar_t* text;
        int start, end;
        const wchar_t* keys;
        const wchar_t* expected;
        int caret;
        double value;
    };
    const Case cases[] = {
        {"a digit beyond the maximum is dropped", 0, 100, 2, false, L"99", 2, 2, L"9", L"99", 2, 99},
        {"'.' types the separator; digits beyond the maximum decimals are refused", 0, 100, 2, false, L"99", 2, 2,
         L".555", L"99,55", 5, 99.55},
        {"a digit among full decimals is refused", 0, 1000, 2, false, L"131,25", 4, 4, L"9", L"131,25", 4, 131.25},
        {"a separator that would leave too many decimals is refused", 0, 1e6, 2, false, L"13125", 2, 2, L",",
         L"13125", 2, 13125},
        {"a digit replaces a lone zero", 0, 100, 2, false, L"0", 0, 0, L"5", L"5", 1, 5},
        {"a separator into an empty edit", 0, 100, 2, false, L"", 0, 0, L".", L"0,", 2, 0},
        {"a separator in front of the separator moves it", -1000, 1000, 4, false, L"12,5", 1, 1, L",", L"1,25", 2,
         1.25},
        {"5 then k", 0, 1e9, 4, true, L"5", 1, 1, L"k", L"5000", 4, 5000},
        {"1.5 then K", 0, 1e9, 4, true, L"1,5", 3, 3, L"K", L"1,5000", 6, 1.5},
        {"H and M", 0, 1e9, 4, true, L"2", 1, 1, L"hM", L"200000000", 9, 2e8},
        {"k without the multiplier keys", 0, 1e9, 4, false, L"5", 1, 1, L"k", L"5", 1, 5},
        {"'-' under a minimum of 0", 0, 100, 2, false, L"5", 0, 0, L"-", L"5", 0, 5},
        {"a lone '-' reads as 0", 0, 100, 2, false, L"", 0, 0, L"-", L"-", 1, 0},
        {"typed zeros", 0, 100, 2, false, L"", 0, 0, L"007", L"7", 1, 7},
        {"'-0' when a zero follows the sign", -100, 100, 2, false, L"", 0, 0, L"-0", L"-0", 2, 0},
        {"one zero stays before the separator", 0, 100, 2, false, L"0,5", 0, 0, L"0", L"0,5", 0, 0.5},
        {"backspace leaves no lone zeros", 0, 1000, 2, false, L"100", 1, 1, L"\b", L"", 0, 0},
        {"backspace over a selection", 0, 1000, 2, false, L"123", 1, 3, L"\b", L"1", 1, 1},
        {"backspace at the start", 0, 1000, 2, false, L"12", 0, 0, L"\b", L"12", 0, 12},
        {"'+' removes the sign", -100, 100, 2, false, L"-5", 2, 2, L"+", L"5", 1, 5},
        {"'-' on a negative moves past the sign", -100, 100, 2, false, L"-5", 0, 0, L"-", L"-5", 1, -5},
        {"'-' puts the sign in front", -100, 100, 2, false, L"12", 2, 2, L"-", L"-12", 3, -12},
        {"no digit in front of the sign", -100, 100, 2, false, L"-5", 0, 0, L"3", L"-5", 0, -5},
        {"letters, punctuation and control keys", -100, 100, 2, false, L"5", 1, 1, L"x!\x16", L"5", 1, 5},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        Make(test.minimum, test.maximum, test.maximumDecimals, test.multiplierKeys);
        Show(test.text, test.start, test.end);
        control.Type(test.keys);
        EXPECT_EQ(test.expected, control.GetText());
        EXPECT_EQ(std::make_pair(test.caret, test.caret), Selection());
        EXPECT_DOUBLE_EQ(test.value, edit->GetValue());
    }
}

TEST_F(DoubleEditTest, ChangedTextIsReadBack)
{
    struct Case
    {
        const wchar_t* pasted;
        const wchar_t* expected;
        double value;
    };
    const Case cases[] = {
        {L"007", L"007", 7},     // kept as pasted, read as 7
        {L"1.2.3", L"1,2", 1.2}, // '.' is the separator; a second one ends the number
        {L"4x5", L"4", 4}, {L"abc", L"", 0}, // no number: 0
        // Decimals beyond the maximum are rounded half up, never cut.
        {L"12,345", L"12,35", 12.35}, {L"12,3449", L"12,34", 12.34}, {L"12,3000", L"12,30", 12.3},
        {L"99,996", L"100,00", 100}, // the carry reaches the whole part
        {L"500", L"99", 99}, // out of range: the previous value, all selected
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(test.pasted)));
        Make(0, 100, 2);
        ASSERT_TRUE(edit->SetValues(99, 99));
        control.SetSel(0, -1);
        control.ReplaceSel(test.pasted);
        EXPECT_EQ(test.expected, control.GetText());
        EXPECT_DOUBLE_EQ(test.value, edit->GetValue());
    }
    EXPECT_EQ(std::make_pair(0, 2), Selection()); // "500" put "99" back, all selected

    // A rounded text is selected, so the change shows; carries reach the
    // whole part and the sign stays.
    Make(-1000, 1000, 2);
    control.SetSel(0, -1);
    control.ReplaceSel(L"131.2555");
    EXPECT_EQ(L"131,26", control.GetText());
    EXPECT_EQ(std::make_pair(0, 6), Selection());
    Make(-1000, 1000, 2);
    control.ReplaceSel(L"-9,995");
    EXPECT_EQ(L"-10,00", control.GetText());
    EXPECT_DOUBLE_EQ(-10, edit->GetValue());

    // A sign behind the separator ends the number like any other character:
    // the text left and the value are the same number, never a rounding
    // carried into the sign.
    const Case signed_[] = {
        {L".-999", L",", 0}, {L"1,-5", L"1,", 1}, {L"-2,5-1", L"-2,5", -2.5}, {L"3-", L"3", 3},
    };
    for (const Case& test : signed_)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(test.pasted)));
        Make(-1000, 1000, 3);
        control.SetSel(0, -1);
        control.ReplaceSel(test.pasted);
        EXPECT_EQ(test.expected, control.GetText());
        EXPECT_DOUBLE_EQ(test.value, edit->GetValue());
    }
}

TEST_F(DoubleEditTest, ValuesAndReset)
{
    Make(0, 100, 2);
    EXPECT_TRUE(edit->SetValues(3, 5));
    EXPECT_TRUE(edit->SetValue(12));
    EXPECT_EQ(L"12", control.GetText());
    EXPECT_FALSE(edit->SetValue(100.5));
    EXPECT_FALSE(edit->SetValues(-1, 5));
    EXPECT_DOUBLE_EQ(12, edit->GetValue());
    edit->Reset();
    EXPECT_DOUBLE_EQ(5, edit->GetValue());
    EXPECT_EQ(L"5", control.GetText());
    edit->Clear();
    EXPECT_EQ(L"0", control.GetText());
    EXPECT_EQ(std::make_pair(0, 1), Selection());

    // Shown with the decimals configured.
    edit = std::make_unique<CDoubleEdit>(1.5, 2, 4, -10, 10);
    edit->Attach(control);
    edit->UpdateText();
    EXPECT_EQ(L"1,50", control.GetText());
    edit->SetValue(-1.23456);
    EXPECT_EQ(L"-1,2346", control.GetText());
}

TEST_F(DoubleEditTest, SelectForEdit)
{
    struct Case
    {
        unsigned length;
        std::pair<int, int> selection;
    };
    // 12,50 with two decimals: a length beyond the decimals spans the separator.
    for (const Case& test : {Case{0, {0, 5}}, Case{1, {4, 5}}, Case{2, {3, 5}}, Case{3, {1, 5}}, Case{9, {0, 5}}})
    {
        Make(0, 100, 2);
        edit->SetValue(12.5);
        edit->SetSelectLength(test.length);
        control.Preset(L"12,50", 0, 0);
        edit->SelectForEdit();
        EXPECT_EQ(test.selection, Selection()) << test.length;
    }
}

TEST_F(DoubleEditTest, KeypadOperations)
{
    Make(-100, 100, 2);
    control.SetSel(0, 0);
    edit->TypeKey(L'-');
    EXPECT_EQ(L"-", control.GetText());
    edit->TypeKey(L'.');
    EXPECT_EQ(L"-,", control.GetText());
    edit->TypeKey(L'5');
    EXPECT_EQ(L"-,5", control.GetText());
    EXPECT_DOUBLE_EQ(-0.5, edit->GetValue());
    // A third decimal key is refused, whichever way it is typed.
    edit->TypeKey(L'5');
    edit->TypeKey(L'7');
    EXPECT_FALSE(edit->TypeSignedKey(L'7'));
    EXPECT_EQ(L"-,55", control.GetText());
    EXPECT_DOUBLE_EQ(-0.55, edit->GetValue());

    Show(L"", 0, 0);
    edit->TypeKey(L'.'); // at the start: a zero goes first
    EXPECT_EQ(L"0,", control.GetText());

    // Increment across zero: the sign goes and the selection follows the digits.
    edit->SetValue(-1);
    control.SetSel(2, 2);
    EXPECT_TRUE(edit->Increment(L"3"));
    EXPECT_EQ(L"2", control.GetText());
    EXPECT_EQ(std::make_pair(1, 1), Selection());
    EXPECT_FALSE(edit->Increment(L"200"));
    EXPECT_FALSE(edit->Increment(L"x"));
    EXPECT_DOUBLE_EQ(2, edit->GetValue());

    control.SetSel(1, 1);
    edit->ToggleSign();
    EXPECT_EQ(L"-2", control.GetText());
    EXPECT_EQ(std::make_pair(2, 2), Selection());

    EXPECT_TRUE(edit->TypeSignedKey(L'+'));
    EXPECT_EQ(L"2", control.GetText());
    EXPECT_FALSE(edit->TypeSignedKey(L'x'));
    Show(L"", 0, 0);
    EXPECT_TRUE(edit->TypeSignedKey(L'-'));
    EXPECT_EQ(L"-", control.GetText());
    EXPECT_TRUE(edit->TypeSignedKey(L'-'));
    EXPECT_EQ(L"", control.GetText());

    Make(0, 100, 2);
    edit->SetValue(7);
    EXPECT_FALSE(edit->TypeSignedKey(L'-')); // -7 is out of range
    edit->ToggleSign();
    EXPECT_EQ(L"7", control.GetText());
}

TEST_F(DoubleEditTest, ReadOnlyIgnoresTyping)
{
    Make(0, 100, 2);
    edit->SetValue(7);
    control.readOnly = true;
    control.SetSel(1, 1);
    control.Type(L"5");
    edit->TypeKey(L'5');
    edit->ToggleSign();
    edit->Clear();
    EXPECT_FALSE(edit->Increment(L"1"));
    EXPECT_EQ(L"7", control.GetText());
    EXPECT_TRUE(edit->SetValue(8)); // the owner still sets values
    EXPECT_EQ(L"8", control.GetText());
}

TEST_F(DoubleEditTest, ValidTexts)
{
    Make(0, 100, 2);
    for (const wchar_t* text : {L"", L"12", L"-12,34", L"0,", L"999"})
        EXPECT_TRUE(edit->IsValidText(text)) << testing::PrintToString(std::wstring(text));
    for (const wchar_t* text : {L"12,345", L"1a", L"12.3", L"1,2,3", L" 1", L",-1", L"1-", L"--1"})
        EXPECT_FALSE(edit->IsValidText(text)) << testing::PrintToString(std::wstring(text));
}
}
