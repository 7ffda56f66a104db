#include "ui/edits/IntEdit.h"

#include "tests/support/FakeEditControl.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
class IntEditTest : public testing::Test
{
protected:
    void Make(int32_t initial, int32_t minimum, int32_t maximum)
    {
        edit.Configure(initial, minimum, maximum);
        edit.Attach(control);
        control.onChar = [this](wchar_t key) { return edit.OnChar(key); };
        control.onChange = [this] { edit.OnChange(); };
        ASSERT_TRUE(edit.SetValues(initial, initial));
    }
    std::pair<int, int> Selection() const
    {
        int start = 0, end = 0;
        control.GetSel(start, end);
        return {start, end};
    }

    testsupport::FakeEditControl control;
    CIntEdit edit;
};

TEST_F(IntEditTest, KeepsTheValueWithinItsBounds)
{
    Make(5, 1, 16);
    EXPECT_EQ(L"5", control.GetText());
    // '-' on 5 would leave the bounds: all selected, 5 kept.
    control.SetSel(1, 1);
    control.Type(L'-');
    EXPECT_EQ(L"5", control.GetText());
    EXPECT_EQ(std::make_pair(0, 1), Selection());
    // 2 replaces the selection; 20 is out of bounds and goes back to 2.
    control.Type(L"20");
    EXPECT_EQ(L"2", control.GetText());
    EXPECT_EQ(2, edit.GetValue());
    EXPECT_EQ(std::make_pair(0, 1), Selection());
    // An emptied text shows 0, all selected, though 0 is below the minimum.
    control.Type(L'\b');
    EXPECT_EQ(L"0", control.GetText());
    EXPECT_EQ(0, edit.GetValue());
    EXPECT_EQ(std::make_pair(0, 1), Selection());
    // Leading zeros are read away.
    control.SetSel(0, -1);
    control.ReplaceSel(L"007");
    EXPECT_EQ(L"7", control.GetText());
    EXPECT_EQ(7, edit.GetValue());
}

TEST_F(IntEditTest, SignKeysAndDroppedCharacters)
{
    Make(7, INT32_MIN, INT32_MAX);
    control.SetSel(1, 1);
    control.Type(L'+');
    EXPECT_EQ(L"-7", control.GetText());
    EXPECT_EQ(std::make_pair(2, 2), Selection());
    control.Type(L'+');
    EXPECT_EQ(L"7", control.GetText());
    EXPECT_EQ(std::make_pair(1, 1), Selection());
    control.Type(L"a\u00E9\u00A3.,?/ #9");
    EXPECT_EQ(L"79", control.GetText());
    EXPECT_EQ(79, edit.GetValue());

    // The sign of the lowest integer cannot change.
    ASSERT_TRUE(edit.SetValue(INT32_MIN));
    control.Type(L'-');
    EXPECT_EQ(INT32_MIN, edit.GetValue());
    EXPECT_EQ(L"-2147483648", control.GetText());

    // Read-only: the sign keys go to the control, which ignores them.
    ASSERT_TRUE(edit.SetValue(3));
    control.readOnly = true;
    control.Type(L"-4");
    EXPECT_EQ(L"3", control.GetText());
    EXPECT_FALSE(edit.TypeKey(L'5'));
    EXPECT_FALSE(edit.Step(1));
}

TEST_F(IntEditTest, KeypadStepsAndCommit)
{
    Make(2, -5, 5);
    EXPECT_TRUE(edit.TypeKey(L'-'));
    EXPECT_EQ(-2, edit.GetValue());
    EXPECT_TRUE(edit.TypeKey(L'4'));
    EXPECT_FALSE(edit.TypeKey(L'x'));

    ASSERT_TRUE(edit.SetValue(-1));
    control.SetSel(2, 2);
    EXPECT_TRUE(edit.Step(3));
    EXPECT_EQ(L"2", control.GetText());
    EXPECT_EQ(std::make_pair(1, 1), Selection());
    EXPECT_FALSE(edit.Step(4));
    EXPECT_EQ(2, edit.GetValue());
    EXPECT_EQ(std::make_pair(0, 1), Selection());

    struct Case
    {
        const wchar_t* text;
        bool committed;
        int32_t value;
    };
    for (const Case& test : {Case{L"4abc", true, 4}, Case{L"  -3", true, -3}, Case{L"abc", true, 0},
                             Case{L"9", false, 0}, Case{L"99999999999", false, 0}})
    {
        control.onChange = nullptr;
        control.SetText(test.text);
        control.onChange = [this] { edit.OnChange(); };
        EXPECT_EQ(test.committed, edit.CommitText()) << testing::PrintToString(std::wstring(test.text));
        EXPECT_EQ(test.value, edit.GetValue());
    }

    ASSERT_TRUE(edit.SetValues(3, 4));
    ASSERT_TRUE(edit.SetValue(1));
    edit.Reset();
    EXPECT_EQ(4, edit.GetValue());
    edit.Clear();
    EXPECT_EQ(L"0", control.GetText());
    EXPECT_FALSE(edit.SetValues(3, 9));
}
}
