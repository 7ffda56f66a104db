#include "platform/gui/Dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/gui/ListCtrl.h"
#include "platform/gui/Resources.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
const char* kDialogPackage = R"(ProductVersion "t"
DIALOG 500 0 0 186 95 "Order Defaults" FONT 8 "MS Shell Dlg"
  CONTROL 1000 STATIC "Quantity:" 7 9 50 8
  CONTROL 1001 EDIT "" 60 7 60 14
  CONTROL 1002 CHECKBOX "Withhold" 60 26 60 10
  CONTROL 1003 LISTVIEW "" 7 40 172 30 HIDDEN
  CONTROL 1004 LISTBOX "" 125 7 54 30
  CONTROL 1005 COMBOBOX "" 125 40 54 60 DROPDOWN
  CONTROL 1 BUTTON "OK" 75 74 50 14 DEFPUSHBUTTON
  CONTROL 2 BUTTON "Cancel" 129 74 50 14
END
)";

class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackageText(kDialogPackage));
    }
    void TearDown() override { platform::SetResourcePackage(nullptr); }
};

class COrderDefaultsDlg : public gui::CDialog
{
public:
    COrderDefaultsDlg() : gui::CDialog(500) {}
    int quantity = 5;
    int withhold = 1;
    std::vector<std::pair<int, int>> commands;

protected:
    void DoDataExchange(gui::CDataExchange& dx) override
    {
        gui::DDX_Text(dx, 1001, quantity);
        gui::DDX_Check(dx, 1002, withhold);
    }
    bool OnCommand(int id, int code) override
    {
        commands.emplace_back(id, code);
        return gui::CDialog::OnCommand(id, code);
    }
};

TEST_F(DialogTest, ControlsArePlacedInDialogUnitsOfTheDialogFont)
{
    COrderDefaultsDlg dialog;
    ASSERT_TRUE(dialog.Create());
    // The base units of the template's font, worked out here from the font:
    // average width of the 52 letters, and the font's height.
    QFont font(QStringLiteral("MS Shell Dlg"));
    font.setPointSize(8);
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int bx = (letters / 26 + 1) / 2;
    const int by = metrics.height();
    EXPECT_EQ(dialog.GetBaseUnits().cx, bx);
    EXPECT_EQ(dialog.GetBaseUnits().cy, by);
    auto px = [&](int n) { return (n * bx + 2) / 4; };
    auto py = [&](int n) { return (n * by + 4) / 8; };
    QWidget* edit = dialog.GetDlgItem(1001);
    ASSERT_NE(qobject_cast<QLineEdit*>(edit), nullptr);
    EXPECT_EQ(edit->geometry(), QRect(px(60), py(7), px(120) - px(60), py(21) - py(7)));
    QWidget* ok = dialog.GetDlgItem(1);
    EXPECT_EQ(ok->geometry().topLeft(), QPoint(px(75), py(74)));
    EXPECT_TRUE(qobject_cast<QPushButton*>(ok)->isDefault());
    EXPECT_EQ(dialog.size(), QSize(px(186), py(95)));
    EXPECT_NE(dynamic_cast<gui::CListCtrl*>(dialog.GetDlgItem(1003)), nullptr);
    EXPECT_TRUE(dialog.GetDlgItem(1003)->isHidden());
    EXPECT_EQ(dialog.GetDlgItem(4242), nullptr);
    // The families the dialogs ask for are mapped to the Liberation fonts.
    EXPECT_TRUE(QFontInfo(font).family().startsWith(QStringLiteral("Liberation Sans")));
}

TEST_F(DialogTest, DataExchangeMovesValuesBothWaysAndRefusesBadNumbers)
{
    testsupport::AnsweringPrompter prompter;
    COrderDefaultsDlg dialog;
    ASSERT_TRUE(dialog.Create());
    auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(1001));
    auto* box = qobject_cast<QCheckBox*>(dialog.GetDlgItem(1002));
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
    EXPECT_TRUE(box->isChecked());
    edit->setText(QStringLiteral("12"));
    box->setChecked(false);
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.quantity, 12);
    EXPECT_EQ(dialog.withhold, 0);
    edit->setText(QStringLiteral("twelve"));
    EXPECT_FALSE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.quantity, 12);
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].text, L"Please enter an integer.");
}

TEST_F(DialogTest, ModalRunEndsWithTheButtonsResultAndControlsNotifyById)
{
    testsupport::AnsweringPrompter prompter;
    COrderDefaultsDlg dialog;
    QTimer::singleShot(0, [&] {
        auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(1001));
        edit->setText(QStringLiteral("7"));
        testsupport::GrabToPng(dialog, "gui_template_dialog");
        qobject_cast<QPushButton*>(dialog.GetDlgItem(gui::IDOK))->click();
    });
    EXPECT_EQ(dialog.DoModal(), gui::IDOK);
    EXPECT_EQ(dialog.quantity, 7);
    const std::pair<int, int> change{1001, gui::EN_CHANGE};
    const std::pair<int, int> clicked{gui::IDOK, gui::BN_CLICKED};
    EXPECT_NE(std::find(dialog.commands.begin(), dialog.commands.end(), change), dialog.commands.end());
    EXPECT_EQ(dialog.commands.back(), clicked);

    COrderDefaultsDlg cancelled;
    QTimer::singleShot(0, [&] { static_cast<QDialog&>(cancelled).reject(); });
    EXPECT_EQ(cancelled.DoModal(), gui::IDCANCEL);
}

TEST_F(DialogTest, ADialogWithoutItsTemplateIsNotMade)
{
    gui::CDialog dialog(777);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(dialog.Create());
}

TEST_F(DialogTest, SubclassingPutsTheDerivedWidgetInTheTemplatesPlace)
{
    COrderDefaultsDlg dialog;
    ASSERT_TRUE(dialog.Create());
    const QRect place = dialog.GetDlgItem(1001)->geometry();
    QLineEdit own;
    ASSERT_TRUE(dialog.SubclassDlgItem(1001, own));
    EXPECT_EQ(dialog.GetDlgItem(1001), &own);
    EXPECT_EQ(own.geometry(), place);
    EXPECT_EQ(own.text(), QStringLiteral("5"));
    EXPECT_FALSE(dialog.SubclassDlgItem(4242, own));
}

// A modeless dialog whose window was destroyed (its deletion pending, what
// it worked on possibly gone) cancels nothing more, whether it is closed or
// rejected late.
TEST_F(DialogTest, ADestroyedDialogIsNotCancelledAgain)
{
    struct CCountingDlg : COrderDefaultsDlg
    {
        int cancels = 0;
        void OnCancel() override
        {
            ++cancels;
            COrderDefaultsDlg::OnCancel();
        }
    } dialog;
    ASSERT_TRUE(dialog.Create());
    static_cast<QDialog&>(dialog).reject();
    EXPECT_EQ(dialog.cancels, 1);
    dialog.DestroyWindow();
    dialog.close();
    static_cast<QDialog&>(dialog).reject();
    EXPECT_EQ(dialog.cancels, 1);
}

// A list box tells its dialog of a selection the user changed and an
// editable combo box of text the user typed; what the dialog's own code
// selects, fills or writes is told to nobody, so that a handler may set
// the controls it was told about without being told again.
TEST_F(DialogTest, ListAndComboNotifyUserChangesOnly)
{
    struct CEchoingDlg : COrderDefaultsDlg
    {
        bool OnCommand(int id, int code) override
        {
            commands.emplace_back(id, code);
            // Answer each notice by setting both controls from code, as a
            // dialog that keeps two controls in step does.
            if (commands.size() < 50)
            {
                if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(1004)))
                    list->setCurrentRow(list->count() - 1 - list->currentRow());
                if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(1005)))
                    combo->setEditText(QStringLiteral("echo"));
            }
            return gui::CDialog::OnCommand(id, code);
        }
    } dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    auto* list = qobject_cast<QListWidget*>(dialog.GetDlgItem(1004));
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItem(1005));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isEditable());
    dialog.commands.clear();

    // From code: filled, selected, cleared, typed into.
    list->addItems({QStringLiteral("ann"), QStringLiteral("bob"), QStringLiteral("eve")});
    list->setCurrentRow(1);
    list->item(2)->setSelected(true);
    combo->addItems({QStringLiteral("SCR"), QStringLiteral("CPY")});
    combo->setCurrentIndex(1);
    combo->setEditText(QStringLiteral("SC"));
    combo->clear();
    combo->addItems({QStringLiteral("SCR"), QStringLiteral("CPY")});
    EXPECT_TRUE(dialog.commands.empty());

    using Commands = std::vector<std::pair<int, int>>;
    // The user clicks a row, then moves down a row with the arrow key: one
    // notice each, although the dialog moves the selection in reply.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(dialog.commands, (Commands{{1004, gui::LBN_SELCHANGE}}));
    dialog.commands.clear();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(dialog.commands, (Commands{{1004, gui::LBN_SELCHANGE}}));
    dialog.commands.clear();
    // A click on the row already selected changes nothing and tells nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->currentItem()).center());
    EXPECT_TRUE(dialog.commands.empty());

    // The user types two letters: two notices.
    combo->setFocus();
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("CP"));
    EXPECT_EQ(dialog.commands, (Commands{{1005, gui::CBN_EDITCHANGE}, {1005, gui::CBN_EDITCHANGE}}));
}

TEST(ConfigPackageTest, TheBuiltPackageHasTheProgramsVersionAndItsResources)
{
    testsupport::EnsureGuiApplication();
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    auto package = platform::GetResourcePackage();
    EXPECT_NE(package->FindDialog(10115), nullptr);
    EXPECT_FALSE(gui::LoadIconResource(128).isNull());
    platform::SetResourcePackage(nullptr);
}
}
