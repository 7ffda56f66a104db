#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/gui/Dialog.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/ui/KitFakes.h"
#include "ui/controls/FilePathComboBox.h"
#include "ui/dialogs/NestedDlg.h"
#include "ui/edits/NumericEdit.h"
#include "ui/dialogs/SessionChooserComboBox.h"

namespace
{
const char* kSmallControlsPackage = R"(ProductVersion "t"
DIALOG 700 0 0 220 90 "Small controls" FONT 8 "MS Shell Dlg"
  CONTROL 0 STATIC "Count:" 7 9 40 8
  CONTROL 10 EDIT "" 60 7 40 12
  CONTROL 0 STATIC "Server:" 7 27 40 8
  CONTROL 11 COMBOBOX "" 60 25 150 60
  CONTROL 0 STATIC "File:" 7 45 40 8
  CONTROL 12 COMBOBOX "" 60 43 150 60 DROPDOWN
  CONTROL 13 STATIC "" 7 62 100 20
END
DIALOG 701 0 0 60 30 "" FONT 8 "MS Shell Dlg" CHILD
  CONTROL 20 STATIC "Nested" 2 2 50 8
END
)";

class SmallKitControlsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(testsupport::UseResourcePackageText(kSmallControlsPackage)); }
    void TearDown() override { platform::SetResourcePackage(nullptr); }
    testsupport::CGuiApplication gui;
};

TEST_F(SmallKitControlsTest, AFreshNumericEditTakesOneDigit)
{
    CNumericEdit edit;
    edit.show();
    QTest::keyClicks(&edit, "1");
    EXPECT_EQ(edit.GetText(), L"1");
    QTest::keyClicks(&edit, "2");
    EXPECT_EQ(edit.GetText(), L"1");
    int start, end;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(edit.GetValue(), 1);

    // A pasted negative number is taken back.
    edit.SetRange(0, 100);
    edit.SetValue(42);
    edit.SetSel(0, -1);
    edit.ReplaceSel(L"-5");
    EXPECT_EQ(edit.GetText(), L"42");

    // An invalid text stays when the last valid one is invalid too.
    edit.SetRange(50, 60);
    edit.SetSel(0, -1);
    edit.ReplaceSel(L"7");
    EXPECT_EQ(edit.GetText(), L"7");
    EXPECT_EQ(edit.GetLastValidText(), L"7");
    EXPECT_EQ(edit.GetValue(), 0);
}

TEST_F(SmallKitControlsTest, NumericTextsAreCheckedInFullWithoutWrapping)
{
    CNumericEdit edit;
    struct Case
    {
        int32_t minimum, maximum;
        const wchar_t* text;
        bool valid;
    };
    for (const Case& c : {Case{0, 9, L"", true}, Case{1, 9, L"", false}, Case{0, 9, L"9", true},
                          Case{0, 9, L"10", false}, Case{0, 100, L"+5", false}, Case{0, 100, L" 5", false},
                          Case{0, 100, L"5a", false}, Case{0, 10, L"4294967297", false},
                          Case{0, INT32_MAX, L"2147483647", true}, Case{0, INT32_MAX, L"2147483648", false},
                          Case{0, INT32_MAX, L"99999999999999999999", false}, Case{0, 100, L"007", true}})
    {
        edit.SetRange(c.minimum, c.maximum);
        EXPECT_EQ(edit.IsValidText(c.text), c.valid) << std::wstring(c.text).size();
    }
    // Steps that leave the range change nothing.
    edit.SetRange(0, 3);
    edit.SetValue(3);
    edit.Increment();
    EXPECT_EQ(edit.GetValue(), 3);
    edit.SetValue(0);
    edit.Decrement();
    EXPECT_EQ(edit.GetText(), L"0");
    edit.SetRange(0, INT32_MAX);
    edit.SetValue(INT32_MAX);
    edit.Increment();
    EXPECT_EQ(edit.GetValue(), INT32_MAX);
    edit.SetValue(7);
    edit.show();
    edit.SelectAll();
    EXPECT_EQ(edit.selectedText(), QStringLiteral("7"));
}

TEST_F(SmallKitControlsTest, TheSessionChooserListsAccountsInIdOrder)
{
    kitfakes::CSessionMap sessions;
    sessions.Add(7, L"Seven");
    sessions.Add(3, L"Three", L"LDN");
    CSessionChooserComboBox chooser(sessions);
    EXPECT_EQ(chooser.GetSelectedAccountId(), 0);
    chooser.Fill(7);
    ASSERT_EQ(chooser.GetCount(), 2);
    EXPECT_EQ(chooser.GetLBText(0), L"Three (LDN)");
    EXPECT_EQ(chooser.GetLBText(1), L"Seven");
    EXPECT_EQ(chooser.GetCurSel(), 1);
    EXPECT_EQ(chooser.GetSelectedAccountId(), 7);
    chooser.Fill(99);
    EXPECT_EQ(chooser.GetSelectedAccountId(), 3);
    kitfakes::CSessionMap none;
    CSessionChooserComboBox empty(none);
    empty.Fill(1);
    EXPECT_EQ(empty.GetSelectedAccountId(), 0);
}

TEST_F(SmallKitControlsTest, NestedDialogsTakeThePlaceholdersPlace)
{
    gui::CDialog host(700);
    ASSERT_TRUE(host.Create());
    QWidget* placeholder = host.GetDlgItem(13);
    ASSERT_NE(placeholder, nullptr);
    CNestedDlg kept(701);
    ASSERT_TRUE(kept.CreateInPlaceOf(&host, placeholder, false));
    EXPECT_EQ(kept.parentWidget(), &host);
    EXPECT_EQ(kept.pos(), placeholder->pos());
    EXPECT_EQ(kept.size(), QSize(host.MapDialogRect(gui::RECT{0, 0, 60, 30}).Width(),
                                 host.MapDialogRect(gui::RECT{0, 0, 60, 30}).Height()));
    CNestedDlg resized(701);
    ASSERT_TRUE(resized.CreateInPlaceOf(&host, placeholder, true));
    EXPECT_EQ(resized.geometry(), placeholder->geometry());
    EXPECT_EQ(resized.GetPlaceholderRect(), (gui::RECT{placeholder->x(), placeholder->y(),
                                                        placeholder->x() + placeholder->width(),
                                                        placeholder->y() + placeholder->height()}));
    // A splitter takes the dialog as its pane, by id.
    QSplitter splitter;
    CNestedDlg pane(701);
    ASSERT_TRUE(pane.Create(&splitter, 0xE900));
    EXPECT_EQ(splitter.widget(0), &pane);
    EXPECT_EQ(gui::GetDlgCtrlID(&pane), 0xE900);
    CNestedDlg missing(999);
    EXPECT_FALSE(missing.CreateInPlaceOf(&host, placeholder, true));
}

TEST_F(SmallKitControlsTest, LongPathsLoseTheirMiddle)
{
    QFontMetrics metrics(QApplication::font());
    const QString path = QStringLiteral("/home/trader/workbooks/long/folder/names/here/Morning prices.ru8");
    const int width = metrics.horizontalAdvance(QStringLiteral("/home/tra.../Morning prices.ru8"));
    const QString shown = PathEllipsis(path, metrics, width);
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".../Morning prices.ru8"))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home"))) << shown.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(shown), width);
    EXPECT_EQ(PathEllipsis(QStringLiteral("/a/b"), metrics, 1000), QStringLiteral("/a/b"));
    const QString tiny = PathEllipsis(path, metrics, metrics.horizontalAdvance(QStringLiteral("...ices.ru8")));
    EXPECT_TRUE(tiny.startsWith(QStringLiteral("..."))) << tiny.toStdString();
}

TEST_F(SmallKitControlsTest, ControlsInADialog)
{
    kitfakes::CSessionMap sessions;
    sessions.Add(3, L"London desk", L"LDN");
    sessions.Add(7, L"Paris desk");
    gui::CDialog dialog(700);
    ASSERT_TRUE(dialog.Create());
    CNumericEdit number;
    CSessionChooserComboBox chooser(sessions);
    CFilePathComboBox paths;
    ASSERT_TRUE(dialog.SubclassDlgItem(10, number));
    ASSERT_TRUE(dialog.SubclassDlgItem(11, chooser));
    ASSERT_TRUE(dialog.SubclassDlgItem(12, paths));
    paths.PreSubclassWindow();
    EXPECT_EQ(paths.GetExtendedStyle(), 7u);
    EXPECT_NE(paths.GetEditCtrl()->completer(), nullptr);
    number.SetValue(5);
    chooser.Fill(3);
    paths.AddString(L"/home/trader/workbooks/long/folder/names/here/Morning prices.ru8");
    paths.AddString(L"/tmp/a.ru8");
    EXPECT_EQ(paths.CompareItem(0, 1), 0);
    int height = 0;
    paths.MeasureItem(0, height);
    EXPECT_EQ(height, QFontMetrics(paths.font()).height());
    height = 5;
    paths.MeasureItem(-1, height);
    EXPECT_EQ(height, 5);
    CNestedDlg nested(701);
    nested.CreateInPlaceOf(&dialog, dialog.GetDlgItem(13), false);
    dialog.show();
    EXPECT_FALSE(testsupport::GrabToPng(dialog, "ui_small_kit_controls").empty());
}
}
