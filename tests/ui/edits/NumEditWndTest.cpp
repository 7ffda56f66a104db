#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/gui/Dialog.h"
#include "platform/gui/SpinButtonCtrl.h"
#include "tests/support/ScopedUserSymbols.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/edits/DoubleEditWnd.h"
#include "ui/edits/IntEditWnd.h"
#include "ui/edits/TreasuryEditWnd.h"

namespace num_edit_wnd_test
{
// Keys reach the edits as the window system delivers them: key events.
class NumEditWndTest : public testing::Test
{
protected:
    void SetUp() override { testsupport::EnsureGuiApplication(); }

    static std::pair<int, int> Selection(const platform::IEditControl& control)
    {
        int start = 0, end = 0;
        control.GetSel(start, end);
        return {start, end};
    }
    static void Type(QWidget& edit, const char* keys) { QTest::keyClicks(&edit, QString::fromLatin1(keys)); }

    testsupport::ScopedUserSymbols symbols{{L',', L'.', "\3"}, {L',', L'.', "\3"}, false};
};

TEST_F(NumEditWndTest, DecimalEditComposesTypedKeys)
{
    struct Case
    {
        const char* name;
        double minimum, maximum;
        int maximumDecimals;
        bool multiplierKeys;
        const char* keys;
        const wchar_t* text;
        double value;
    };
    const Case cases[] = {
        {"a digit beyond the maximum is dropped", 0, 100, 2, false, "999", L"99", 99},
        {"'.' types the separator, decimals beyond the maximum go", 0, 100, 2, false, "99.555", L"99,55", 99.55},
        {"typed zeros", 0, 100, 2, false, "007", L"7", 7},
        {"multiplier key", 0, 1e9, 4, true, "5k", L"5000", 5000},
        {"letters without the multiplier keys", 0, 1e9, 4, false, "5k", L"5", 5},
        {"'-' in front of 5 under a minimum of 0", 0, 100, 2, false, "5\x01-", L"5", 5},
        {"a lone '-' stays", 0, 100, 2, false, "-", L"-", 0},
    };
    for (const Case& c : cases)
    {
        CDoubleEditWnd edit(0, 0, c.maximumDecimals, c.minimum, c.maximum);
        edit.GetEdit().SetMultiplierKeys(c.multiplierKeys);
        edit.SetText(L"");
        for (const char* key = c.keys; *key; ++key)
        {
            if (*key == '\x01')
                QTest::keyClick(&edit, Qt::Key_Home);
            else
                QTest::keyClicks(&edit, QString(QChar(*key)));
        }
        EXPECT_EQ(edit.GetText(), c.text) << c.name;
        EXPECT_DOUBLE_EQ(edit.GetEdit().GetValue(), c.value) << c.name;
    }
}

TEST_F(NumEditWndTest, DecimalEditBackspaceAndPasteGoThroughTheEdit)
{
    CDoubleEditWnd edit(0, 0, 2, 0, 1000);
    Type(edit, "100");
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_Left);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    // Removing the 1 would leave lone zeros: the text empties.
    EXPECT_EQ(edit.GetText(), L"");

    // Pasted text is not composed: the change handler reads it.
    QApplication::clipboard()->setText(QStringLiteral("007"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.GetText(), L"007");
    EXPECT_DOUBLE_EQ(edit.GetEdit().GetValue(), 7);

    // Pasted text out of range: the previous value comes back, all selected.
    edit.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("5000"));
    edit.paste();
    EXPECT_EQ(edit.GetText(), L"7");
    EXPECT_EQ(Selection(edit), std::make_pair(0, 1));

    // Cut and Delete are the control's; the handler reads what is left.
    edit.SetText(L"12,5");
    edit.SetSel(0, 2);
    edit.cut();
    EXPECT_EQ(edit.GetText(), L",5");
    EXPECT_DOUBLE_EQ(edit.GetEdit().GetValue(), 0.5);
    edit.SetSel(0, 0);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.GetText(), L"5");
    EXPECT_DOUBLE_EQ(edit.GetEdit().GetValue(), 5);

    // Read-only: keys change nothing.
    edit.setReadOnly(true);
    Type(edit, "9");
    EXPECT_EQ(edit.GetText(), L"5");
}

TEST_F(NumEditWndTest, IntegerEditKeepsItsBounds)
{
    CIntEditWnd edit(5, 1, 16);
    ASSERT_TRUE(edit.GetEdit().SetValues(5, 5));
    EXPECT_EQ(edit.GetText(), L"5");
    edit.SetSel(1, 1);
    Type(edit, "-");
    EXPECT_EQ(edit.GetText(), L"5");
    EXPECT_EQ(Selection(edit), std::make_pair(0, 1));
    Type(edit, "20");
    EXPECT_EQ(edit.GetText(), L"2");
    EXPECT_EQ(Selection(edit), std::make_pair(0, 1));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.GetText(), L"0");
    EXPECT_EQ(edit.GetEdit().GetValue(), 0);

    CIntEditWnd signs(7, -100, 100);
    ASSERT_TRUE(signs.GetEdit().SetValues(7, 7));
    signs.SetSel(1, 1);
    Type(signs, "x\xa3. ");
    EXPECT_EQ(signs.GetText(), L"7");
    Type(signs, "+");
    EXPECT_EQ(signs.GetText(), L"-7");
    Type(signs, "+");
    EXPECT_EQ(signs.GetText(), L"7");
}

TEST_F(NumEditWndTest, SpinStepsTheIntegerEditWithinItsBounds)
{
    CIntEditWnd edit(15, 1, 16);
    ASSERT_TRUE(edit.GetEdit().SetValues(15, 15));
    gui::CSpinButtonCtrl spin;
    edit.AttachSpin(spin);
    EXPECT_EQ(spin.GetBuddy(), &edit);
    int lower = 0, upper = 0;
    spin.GetRange32(lower, upper);
    EXPECT_EQ(std::make_pair(lower, upper), std::make_pair(1, 16));
    EXPECT_EQ(spin.GetPos(), 15);
    spin.Step(1);
    spin.Step(1);
    EXPECT_EQ(edit.GetEdit().GetValue(), 16);
    edit.SetText(L"3");
    spin.Step(-1);
    EXPECT_EQ(edit.GetEdit().GetValue(), 2);
    EXPECT_EQ(edit.GetText(), L"2");
}

TEST_F(NumEditWndTest, TreasuryEditJudgesEveryChange)
{
    CTreasuryEditWnd edit(0, 200);
    const struct
    {
        char key;
        const wchar_t* text;
        double value;
    } steps[] = {{'9', L"9", 9},           {'9', L"99", 99},      {'-', L"99-", 99},
                 {'1', L"99-1", 99.03125}, {'6', L"99-16", 99.5}, {'+', L"99-16+", 99.515625}};
    for (const auto& step : steps)
    {
        QTest::keyClicks(&edit, QString(QChar(step.key)));
        EXPECT_EQ(edit.GetText(), step.text);
        EXPECT_DOUBLE_EQ(edit.GetEdit().GetValue(), step.value);
    }

    edit.SetText(L"");
    Type(edit, "99-3");
    Type(edit, "2");
    EXPECT_EQ(edit.GetText(), L"99-3");
    EXPECT_EQ(Selection(edit), std::make_pair(4, 4));
    EXPECT_DOUBLE_EQ(edit.GetEdit().GetValue(), 99.09375);

    // A value that is no whole number of 128ths has no treasury text.
    EXPECT_FALSE(edit.GetEdit().SetValue(99.51));
    EXPECT_EQ(edit.GetText(), L"99-3");
    EXPECT_DOUBLE_EQ(edit.GetEdit().GetValue(), 99.09375);
    EXPECT_TRUE(edit.GetEdit().SetValue(99.515625));
    EXPECT_EQ(edit.GetText(), L"99-16+");

    // A paste that is no treasury price is put back.
    edit.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    edit.paste();
    EXPECT_EQ(edit.GetText(), L"99-16+");
}

TEST_F(NumEditWndTest, TheDialogHearsOfEveryCorrectedChange)
{
    ASSERT_TRUE(testsupport::UseResourcePackageText("ProductVersion \"1\"\n"
                                                     "DIALOG 900 0 0 100 40 \"Edits\" FONT 8 \"MS Shell Dlg\"\n"
                                                     "  CONTROL 901 EDIT \"\" 5 5 60 12\n"
                                                     "END\n"));
    struct Dialog : gui::CDialog
    {
        Dialog() : gui::CDialog(900) {}
        bool OnInitDialog() override
        {
            SubclassDlgItem(901, edit);
            return gui::CDialog::OnInitDialog();
        }
        bool OnCommand(int id, int code) override
        {
            if (id == 901 && code == gui::EN_CHANGE)
                seen.push_back(edit.GetText());
            return gui::CDialog::OnCommand(id, code);
        }
        CDoubleEditWnd edit{0, 0, 2, 0, 100};
        std::vector<std::wstring> seen;
    } dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.seen.clear();
    dialog.edit.setFocus();
    Type(dialog.edit, "12");
    // Each key: the composed text, then the handler's rewrite of it; the
    // dialog hears both, after the edit has settled the text.
    EXPECT_EQ(dialog.seen, (std::vector<std::wstring>{L"1", L"1", L"12", L"12"}));
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "number_edit").empty());
}
}
