#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/gui/SpinButtonCtrl.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/dialogs/NumericEditDlg.h"
#include "ui/edits/DoubleEditWnd.h"

namespace numeric_edit_dlg_test
{
struct NumericEditDlgTest : ::testing::Test
{
    testsupport::CGuiApplication app;
    void SetUp() override { ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE)); }

    // Runs a "Column Width" dialog as the grid views make it, doing the
    // given steps once it shows.
    template <typename Steps> std::pair<int, double> Run(double initial, Steps steps)
    {
        CNumericEditDlg dialog(L"Column Width", L"&Column Width:", 1, initial, 0, 0, -922000000000000.0,
                               922000000000000.0);
        dialog.SetSpinRange(0, 1024);
        QTimer::singleShot(0, [&] { steps(dialog); });
        const int result = dialog.DoModal();
        return {result, dialog.GetValue()};
    }
};

TEST_F(NumericEditDlgTest, OpensWithCaptionLabelAndTheWholeValueSelected)
{
    const auto [result, value] = Run(65, [](CNumericEditDlg& dialog) {
        testsupport::GrabToPng(dialog, "numeric_entry_dialog");
        EXPECT_EQ(dialog.GetWindowText(), L"Column Width");
        EXPECT_EQ(gui::GetWindowTextOf(dialog.GetDlgItem(CNumericEditDlg::kLabelId)), L"&Column Width:");
        auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(CNumericEditDlg::kLabelId));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->buddy(), dialog.GetEditWnd());
        auto* edit = dialog.GetEditWnd();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QString("65"));
        EXPECT_EQ(edit->selectedText(), QString("65"));
        EXPECT_TRUE(edit->hasFocus() || QApplication::focusWidget() == nullptr);
        // Typing replaces the selected text.
        QTest::keyClicks(edit, "120");
        EXPECT_EQ(edit->text(), QString("120"));
        dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    });
    EXPECT_EQ(result, gui::IDOK);
    EXPECT_EQ(value, 120);
}

TEST_F(NumericEditDlgTest, CancelKeepsTheInitialValue)
{
    const auto [result, value] = Run(40, [](CNumericEditDlg& dialog) {
        QTest::keyClicks(dialog.GetEditWnd(), "300");
        EXPECT_EQ(dialog.GetEditWnd()->GetEdit().GetValue(), 300);
        dialog.SendCommand(gui::IDCANCEL, gui::BN_CLICKED);
    });
    EXPECT_EQ(result, gui::IDCANCEL);
    EXPECT_EQ(value, 40);
}

TEST_F(NumericEditDlgTest, SpinChangeIsSubtractedTimesTheStep)
{
    struct Case
    {
        double initial;
        int delta;
        double expected;
    };
    // -1 raises, +1 lowers; a step past the range is refused.
    const Case cases[] = {{5, -1, 6}, {5, 1, 4}, {1024, -1, 1024}, {0, 1, 0}};
    for (const Case& c : cases)
    {
        const auto [result, value] = Run(c.initial, [&](CNumericEditDlg& dialog) {
            dialog.OnDeltaPos(c.delta);
            dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
        });
        EXPECT_EQ(result, gui::IDOK);
        EXPECT_EQ(value, c.expected) << c.initial << " " << c.delta;
    }
    // The arrows themselves: up raises, down lowers.
    const auto [result, value] = Run(5, [](CNumericEditDlg& dialog) {
        auto* spin = dynamic_cast<gui::CSpinButtonCtrl*>(dialog.GetDlgItem(CNumericEditDlg::kSpinId));
        ASSERT_NE(spin, nullptr);
        spin->Step(1);
        spin->Step(1);
        spin->Step(-1);
        EXPECT_EQ(dialog.GetEditWnd()->text(), QString("6"));
        dialog.SendCommand(gui::IDOK, gui::BN_CLICKED);
    });
    EXPECT_EQ(value, 6);
}
}
