#include "ui/edits/TreasuryEdit.h"

#include "tests/support/FakeEditControl.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class TreasuryEditTest : public testing::Test
{
protected:
    void Make(double minimum, double maximum)
    {
        edit = std::make_unique<CTreasuryEdit>(minimum, maximum);
        edit->Attach(control);
        control.onUpdate = [this] { edit->OnUpdate(); };
        control.onKeyUp = [this] { edit->OnKeyUp(); };
    }
    std::pair<int, int> Selection() const
    {
        int start = 0, end = 0;
        control.GetSel(start, end);
        return {start, end};
    }

    testsupport::FakeEditControl control;
    std::unique_ptr<CTreasuryEdit> edit;
};

TEST_F(TreasuryEditTest, EveryStepOfATreasuryPriceIsAccepted)
{
    Make(0, 200);
    const struct
    {
        wchar_t key;
        const wchar_t* text;
        double value;
    } steps[] = {{L'9', L"9", 9},           {L'9', L"99", 99},      {L'-', L"99-", 99},
                 {L'1', L"99-1", 99.03125}, {L'6', L"99-16", 99.5}, {L'+', L"99-16+", 99.515625}};
    for (const auto& step : steps)
    {
        control.Type(step.key);
        EXPECT_EQ(step.text, control.GetText());
        EXPECT_DOUBLE_EQ(step.value, edit->GetValue());
    }
}

TEST_F(TreasuryEditTest, ARefusedKeyPutsTextAndCaretBack)
{
    Make(0, 200);
    control.Type(L"99-3");
    control.Type(L'2'); // 32 thirty-seconds
    EXPECT_EQ(L"99-3", control.GetText());
    EXPECT_EQ(std::make_pair(4, 4), Selection());
    EXPECT_DOUBLE_EQ(99.09375, edit->GetValue());

    // Above the maximum: refused, with the caret where the key found it.
    control.SetText(L"199");
    control.SetSel(1, 1);
    control.onKeyUp();
    control.Type(L'9');
    EXPECT_EQ(L"199", control.GetText());
    EXPECT_EQ(std::make_pair(1, 1), Selection());
    EXPECT_DOUBLE_EQ(199, edit->GetValue());
}

TEST_F(TreasuryEditTest, TextsAndTheirValues)
{
    struct Case
    {
        const wchar_t* text;
        double value;
    };
    for (const Case& test : {Case{L"99-162", 99.5078125}, Case{L"99-166", 99.5234375}, Case{L"-1-08", -1.25},
                             Case{L"+", 0.015625}, Case{L"-+", -0.015625}, Case{L"", 0}, Case{L"-", 0}})
    {
        double value = 42;
        EXPECT_TRUE(CTreasuryEdit::ReadTreasuryText(test.text, value))
            << testing::PrintToString(std::wstring(test.text));
        EXPECT_DOUBLE_EQ(test.value, value);
    }
    double value = 42;
    for (const wchar_t* text : {L"99-32", L"99.5", L"9-9-9", L"abc"})
        EXPECT_FALSE(CTreasuryEdit::ReadTreasuryText(text, value)) << testing::PrintToString(std::wstring(text));

    Make(-10, 10);
    EXPECT_TRUE(edit->IsValidText(L"-1-08"));
    EXPECT_FALSE(edit->IsValidText(L"11"));
    EXPECT_EQ(L'-', edit->GetDecimalSeparator());
}

TEST_F(TreasuryEditTest, ValueAndTextChangeTogether)
{
    Make(0, 200);
    EXPECT_TRUE(edit->SetValue(99.515625));
    EXPECT_EQ(L"99-16+", control.GetText());
    // A value that is no whole number of 128ths has no treasury text: refused.
    EXPECT_FALSE(edit->SetValue(99.3));
    EXPECT_FALSE(edit->SetValue(300));
    EXPECT_EQ(L"99-16+", control.GetText());
    EXPECT_DOUBLE_EQ(99.515625, edit->GetValue());

    EXPECT_TRUE(edit->Increment(L"0-16"));
    EXPECT_EQ(L"100-00+", control.GetText());
    EXPECT_FALSE(edit->Increment(L"0-40"));
    EXPECT_FALSE(edit->Increment(L"150"));
    EXPECT_DOUBLE_EQ(100.015625, edit->GetValue());

    edit->TypeKey(L'+');
    EXPECT_EQ(L"+", control.GetText());
    EXPECT_EQ(std::make_pair(1, 1), Selection());
    EXPECT_DOUBLE_EQ(0.015625, edit->GetValue());

    edit->ToggleSign(); // -2/128 is below the minimum
    EXPECT_EQ(L"+", control.GetText());
    edit->Clear();
    EXPECT_EQ(L"0-00", control.GetText());
    EXPECT_DOUBLE_EQ(0, edit->GetValue());
    edit->Reset(); // the control's undo
    EXPECT_EQ(L"+", control.GetText());
}

TEST_F(TreasuryEditTest, ClearNeedsZeroInRange)
{
    Make(90, 110);
    EXPECT_DOUBLE_EQ(90, edit->GetValue());
    ASSERT_TRUE(edit->SetValue(99.5));
    edit->Clear();
    EXPECT_EQ(L"99-16", control.GetText());
    EXPECT_DOUBLE_EQ(99.5, edit->GetValue());

    control.readOnly = true;
    edit->TypeKey(L'1');
    edit->ToggleSign();
    EXPECT_FALSE(edit->Increment(L"1"));
    EXPECT_EQ(L"99-16", control.GetText());
}
}
