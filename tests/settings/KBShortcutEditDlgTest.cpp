#include "settings/KBShortcutEditDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "platform/windowing/Keyboard.h"
#include "tests/settings/GeneralSwitches.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"
#include "tests/app/DialogScript.h"

namespace
{
using Dlg = CKBShortcutEditDlg;
using Controller = CKBShortcutEditController;

class KBShortcutEditDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EnsureGuiApplication();
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        testsupport::SetGeneralSwitches(true, false);
        CFavouritesList& favourites = CFavouritesList::Instance();
        favourites.GetEntries().clear();
        favourites.Add(std::make_shared<CFavouriteWindow>(L"Gas deals", CFavouriteWindow::DealList,
                                                          CPersistableDetails(L"Favourite Detail"), false));
        module.ResetToDefaults();
    }

    // Runs the dialog modally with the steps done inside its run.
    int Run(Dlg& dialog, const std::function<void()>& steps)
    {
        QTimer::singleShot(0, [&] {
            steps();
            if (dialog.isVisible())
                static_cast<QDialog&>(dialog).reject();
        });
        return dialog.DoModal();
    }

    static QListWidget* List(Dlg& dialog, uint32_t id) { return qobject_cast<QListWidget*>(dialog.GetDlgItem(id)); }
    static QPushButton* Button(Dlg& dialog, uint32_t id)
    {
        return qobject_cast<QPushButton*>(dialog.GetDlgItem(id));
    }
    static QStringList Texts(QListWidget* list)
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    }
    // Selects the command of that text as a click would.
    static void SelectCommand(Dlg& dialog, const QString& text)
    {
        QListWidget* commands = List(dialog, Controller::kCommandList);
        const auto found = commands->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        dialogscript::ChooseRow(dialog, Controller::kCommandList, commands->row(found[0]));
    }

    testsupport::AnsweringPrompter prompter;
    CKBShortcutMapper module{&CFavouritesList::Instance()};
};

TEST_F(KBShortcutEditDlgTest, TheCaptureControlTakesKeysUnderItsRules)
{
    Dlg dialog(module);
    Run(dialog, [&] {
        auto* groups = qobject_cast<QComboBox*>(dialog.GetDlgItem(Controller::kGroupCombo));
        ASSERT_EQ(groups->count(), 3);
        EXPECT_EQ(groups->currentText(), QStringLiteral("Trading Mode"));
        EXPECT_EQ(List(dialog, Controller::kCommandList)->currentRow(), 0);
        EXPECT_FALSE(Button(dialog, Controller::kAssignButton)->isEnabled());
        EXPECT_FALSE(Button(dialog, Controller::kRemoveButton)->isEnabled());

        Dlg::CKXHotKeyCtrl& capture = dialog.GetHotKeyCtrl();
        const struct
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            CKeyCombination expected;
        } cases[] = {
            {Qt::Key_F9, Qt::NoModifier, {(platform::VK_F1 + 8), 0}},
            {Qt::Key_F7, Qt::NoModifier, {(platform::VK_F1 + 6), 0}},
            {Qt::Key_Home, Qt::NoModifier, {platform::VK_HOME, 0}},
            {Qt::Key_F2, Qt::ShiftModifier, {(platform::VK_F1 + 1), CKeyCombination::kShift}},
            {Qt::Key_J, Qt::NoModifier, {'J', CKeyCombination::kCtrl | CKeyCombination::kAlt}},
            {Qt::Key_Delete, Qt::ControlModifier, {platform::VK_DELETE, 0}},
            {Qt::Key_H, Qt::ControlModifier, {'H', CKeyCombination::kCtrl}},
            {Qt::Key_K, Qt::AltModifier | Qt::ShiftModifier, {'K', CKeyCombination::kAlt | CKeyCombination::kShift}},
        };
        for (const auto& c : cases)
        {
            QTest::keyClick(&capture, c.key, c.modifiers);
            EXPECT_EQ(dialog.GetController().GetCaptured(), c.expected) << capture.text().toStdString();
            EXPECT_TRUE(Button(dialog, Controller::kAssignButton)->isEnabled());
        }
        QTest::keyClick(&capture, Qt::Key_F9);
        EXPECT_EQ(capture.text(), QStringLiteral("F9"));
        testsupport::GrabToPng(dialog, "settings_shortcut_editor");
        QTest::keyClick(&capture, Qt::Key_Backspace);
        EXPECT_EQ(capture.text(), QString());
        EXPECT_FALSE(Button(dialog, Controller::kAssignButton)->isEnabled());

        // Modifiers held show in the control (and Assign follows what it
        // holds); let go without a key, the capture is empty again.
        const auto send = [&capture](QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers held) {
            QKeyEvent event(type, key, held);
            QApplication::sendEvent(&capture, &event);
            testsupport::ProcessEvents();
        };
        send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        EXPECT_EQ(capture.text(), QStringLiteral("CTRL + "));
        send(QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(capture.text(), QStringLiteral("CTRL + ALT + "));
        EXPECT_TRUE(Button(dialog, Controller::kAssignButton)->isEnabled());
        testsupport::GrabToPng(dialog, "settings_shortcut_editor_modifiers");
        send(QEvent::KeyRelease, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(capture.text(), QStringLiteral("CTRL + "));
        send(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
        EXPECT_EQ(capture.text(), QString());
        EXPECT_FALSE(Button(dialog, Controller::kAssignButton)->isEnabled());
        // A key completes the combination, which stays when the modifiers go.
        send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        send(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier);
        send(QEvent::KeyRelease, Qt::Key_J, Qt::ControlModifier);
        send(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
        EXPECT_EQ(capture.text(), QStringLiteral("CTRL + J"));
        EXPECT_TRUE(Button(dialog, Controller::kAssignButton)->isEnabled());

        // Enter does not close the editor.
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
    });
}

TEST_F(KBShortcutEditDlgTest, AReservedCombinationIsRefused)
{
    Dlg dialog(module);
    Run(dialog, [&] {
        const QStringList before = Texts(List(dialog, Controller::kKeyList));
        QTest::keyClick(&dialog.GetHotKeyCtrl(), Qt::Key_C, Qt::ControlModifier);
        Button(dialog, Controller::kAssignButton)->click();
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].text,
                  L"Unable to assign CTRL + C, already used for system command and cannot be modified.");
        EXPECT_EQ(Texts(List(dialog, Controller::kKeyList)), before);
        EXPECT_EQ(dialog.GetController().GetWorkingMapper().GetBindings(), module.GetBindings());
    });
}

TEST_F(KBShortcutEditDlgTest, ReassigningThenCommittingOrCancelling)
{
    for (const bool commit : {false, true})
    {
        module.ResetToDefaults();
        prompter.asked.clear();
        Dlg dialog(module);
        const int result = Run(dialog, [&] {
            SelectCommand(dialog, QStringLiteral("Firm orders"));
            EXPECT_EQ(Texts(List(dialog, Controller::kKeyList)), QStringList{QStringLiteral("CTRL + F")});
            QTest::keyClick(&dialog.GetHotKeyCtrl(), Qt::Key_H, Qt::ControlModifier);
            prompter.answers = {platform::IDYES};
            Button(dialog, Controller::kAssignButton)->click();
            ASSERT_EQ(prompter.asked.size(), 1u);
            EXPECT_EQ(prompter.asked[0].text, L"CTRL + H already used for command \"Show Order History\", reassign?");
            EXPECT_EQ(Texts(List(dialog, Controller::kKeyList)),
                      (QStringList{QStringLiteral("CTRL + F"), QStringLiteral("CTRL + H")}));
            EXPECT_TRUE(dialog.GetHotKeyCtrl().text().isEmpty());
            EXPECT_FALSE(Button(dialog, Controller::kAssignButton)->isEnabled());

            // Selecting a key enables removing it.
            dialogscript::ChooseRow(dialog, Controller::kKeyList, 0);
            EXPECT_TRUE(Button(dialog, Controller::kRemoveButton)->isEnabled());
            SelectCommand(dialog, QStringLiteral("Show Order History"));
            EXPECT_TRUE(Texts(List(dialog, Controller::kKeyList)).isEmpty());

            Button(dialog, commit ? Controller::kCommitButton : Controller::kCancelButton)->click();
        });
        EXPECT_EQ(result, commit ? gui::IDOK : gui::IDCANCEL);
        EXPECT_EQ(module.FindCommand({'H', CKeyCombination::kCtrl}),
                  commit ? CKBShortcutMapper::FirmOrders : CKBShortcutMapper::ShowOrderHistory);
    }
}

TEST_F(KBShortcutEditDlgTest, TheFavouriteGroupListsFavouritesAndResetClearsTheirKeys)
{
    CFavouritesList::Instance().GetEntries()[0]->AddShortcut({platform::VK_F1, CKeyCombination::kCtrl | CKeyCombination::kAlt});
    Dlg dialog(module);
    Run(dialog, [&] {
        auto* groups = qobject_cast<QComboBox*>(dialog.GetDlgItem(Controller::kGroupCombo));
        groups->setCurrentIndex(2);
        groups->activated(2);
        EXPECT_EQ(Texts(List(dialog, Controller::kCommandList)), QStringList{QStringLiteral("Gas deals")});
        EXPECT_EQ(Texts(List(dialog, Controller::kKeyList)), QStringList{QStringLiteral("CTRL + ALT + F1")});
        Button(dialog, Controller::kResetButton)->click();
        EXPECT_EQ(groups->currentText(), QStringLiteral("Trading Mode"));
        groups->setCurrentIndex(2);
        groups->activated(2);
        EXPECT_TRUE(Texts(List(dialog, Controller::kKeyList)).isEmpty());
    });
}
}
