// The decimal spin button: steps onto multiples of the step within the
// bounds, and a click that keeps the edit's selection.
#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include "grid/workbook/KXSpinButtonCtrl.h"
#include "tests/support/FakeEditControl.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/edits/DoubleEdit.h"

TEST(KXSpinStep, NextValues)
{
    testsupport::EnsureGuiApplication();
    CKXSpinButtonCtrl spin(nullptr, 0, 100, 0.25);
    struct Case
    {
        double value;
        int delta;
        double expected;
    };
    const Case cases[] = {
        {1.1, 1, 1.25},   {1.1, -1, 1.0},   {100, 1, 100},     {101, -1, 100},     {101, 1, 100},
        {-3, 1, 0},       {0, -1, 0},       {1.25, 1, 1.5},    {1.25, -1, 1.0},    {99.9, 1, 100},
        // Within 1e-7 of a multiple a full step is taken.
        {1.25 + 5e-8, 1, 1.5 + 5e-8},       {1.25 - 5e-8, -1, 1.0 - 5e-8},      {1.1, 0, 1.1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(spin.NextValue(c.value, c.delta), c.expected, 1e-9) << c.value << " " << c.delta;

    // Below zero, down still goes down.
    CKXSpinButtonCtrl signedSpin(nullptr, -10, 10, 0.25);
    EXPECT_NEAR(signedSpin.NextValue(-1.1, -1), -1.25, 1e-9);
    EXPECT_NEAR(signedSpin.NextValue(-1.1, 1), -1.0, 1e-9);
}

TEST(KXSpinButton, StepsTheEditAndKeepsItsSelection)
{
    testsupport::EnsureGuiApplication();
    CDoubleEdit edit(1.1, 0, 4, 0, 100);
    testsupport::FakeEditControl control;
    edit.Attach(control);
    CKXSpinButtonCtrl spin(&edit, 0, 100, 0.25);
    int lower = 0, upper = 0;
    spin.GetRange32(lower, upper);
    EXPECT_EQ(upper, 2147483647);
    spin.Step(1);
    EXPECT_NEAR(edit.GetValue(), 1.25, 1e-9);
    spin.Step(-1);
    EXPECT_NEAR(edit.GetValue(), 1.0, 1e-9);

    spin.SetKeepSelection(true);
    control.SetSel(0, 1);
    auto* arrow = spin.findChild<QToolButton*>();
    ASSERT_NE(arrow, nullptr);
    QTest::mouseClick(arrow, Qt::LeftButton);
    int start = 0, end = 0;
    control.GetSel(start, end);
    EXPECT_NEAR(edit.GetValue(), 1.25, 1e-9);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 1);
}
