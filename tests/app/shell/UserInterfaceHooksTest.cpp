#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "app/shell/MwiMarshaller.h"
#include "app/shell/ZentryUserInterfaceHooks.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/QtText.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/dialogs/ZQWaitDlg.h"

namespace user_interface_hooks_test
{
using Zentry::ServerConnection::COrdoCollection;

// Counts the mouse presses it gets.
class Clicks : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class UserInterfaceHooksTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        main.setWindowTitle(QStringLiteral("Zentry8"));
        main.resize(300, 200);
        marshaller.SetMainWindow(&main);
    }
    void TearDown() override { platform::SetResourcePackage(nullptr); }

    // The visible wait dialogs.
    static std::vector<CZQWaitDlg*> WaitDialogs()
    {
        std::vector<CZQWaitDlg*> found;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* wait = dynamic_cast<CZQWaitDlg*>(window); wait && wait->isVisible())
                found.push_back(wait);
        return found;
    }

    testsupport::CGuiApplication application;
    QWidget main;
    CMwiMarshaller marshaller{nullptr};
    CZentryUserInterfaceHooks hooks{&marshaller};
};

TEST_F(UserInterfaceHooksTest, ABatchShowsTheWaitCursorTitleAndDialog)
{
    ASSERT_TRUE(hooks.HasMainWindow());
    const std::wstring title = hooks.GetMainWindowTitle();
    EXPECT_EQ(title, L"Zentry8");
    hooks.SetMainWindowTitle(title + COrdoCollection::kBulkTitleSuffix);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Zentry8 - Processing Server Actions"));

    hooks.BeginWaitCursor();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ASSERT_TRUE(hooks.CreateWaitDialog(COrdoCollection::kWaitMessage, COrdoCollection::kWaitTitle,
                                       COrdoCollection::kWaitIcon, COrdoCollection::kWaitDialogTemplate));
    CZQWaitDlg* wait = hooks.GetWaitDialog();
    ASSERT_NE(wait, nullptr);
    EXPECT_TRUE(wait->isVisible());
    EXPECT_EQ(gui::GetWindowTextOf(wait->GetDlgItem(CZQWaitDlg::kMessageId)),
              L"Processing server actions. Please wait...");
    EXPECT_EQ(wait->windowTitle(), QStringLiteral("Processing, please wait"));
    hooks.UpdateWaitDialog();
    hooks.RepaintMainWindow();
    EXPECT_FALSE(testsupport::GrabToPng(*wait, "server_actions_wait").empty());

    hooks.DestroyWaitDialog();
    EXPECT_EQ(hooks.GetWaitDialog(), nullptr);
    EXPECT_TRUE(WaitDialogs().empty());
    hooks.EndWaitCursor();
    hooks.SetMainWindowTitle(title);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Zentry8"));
}

TEST_F(UserInterfaceHooksTest, TheResumeWaitDialogIsShownAndClosed)
{
    {
        auto progress = hooks.ShowWaitDialog(COrdoCollection::kWaitDialogTemplate, L"Reconnecting...",
                                             L"Please wait...");
        ASSERT_NE(progress, nullptr);
        const auto shown = WaitDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->windowTitle(), QStringLiteral("Reconnecting..."));
        EXPECT_EQ(gui::GetWindowTextOf(shown[0]->GetDlgItem(CZQWaitDlg::kMessageId)), L"Please wait...");
        progress->SetText(L"Retrieving data for Ann (Trading Server on 127.0.0.1)...");
        EXPECT_EQ(gui::GetWindowTextOf(shown[0]->GetDlgItem(CZQWaitDlg::kMessageId)),
                  L"Retrieving data for Ann (Trading Server on 127.0.0.1)...");
        EXPECT_FALSE(testsupport::GrabToPng(*shown[0], "reconnecting_wait").empty());
    }
    EXPECT_TRUE(WaitDialogs().empty());
}

TEST_F(UserInterfaceHooksTest, InputGivenDuringABatchIsDropped)
{
    QLineEdit edit;
    Clicks target;
    target.resize(50, 50);
    auto key = [&](const QString& text) {
        QCoreApplication::postEvent(&edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text));
    };
    auto press = [&] {
        QCoreApplication::postEvent(&target, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    };

    key(QStringLiteral("a"));
    press();
    hooks.DiscardKeyboardInput();
    hooks.DiscardMouseInput();
    testsupport::ProcessEvents();
    EXPECT_EQ(edit.text(), QString());
    EXPECT_EQ(target.presses, 0);

    // After the batch, input counts again.
    key(QStringLiteral("b"));
    press();
    testsupport::ProcessEvents();
    EXPECT_EQ(edit.text(), QStringLiteral("b"));
    EXPECT_EQ(target.presses, 1);
}

TEST_F(UserInterfaceHooksTest, AMainWindowGoneFirstTakesTheWaitDialogsWithIt)
{
    auto other = std::make_unique<QWidget>();
    marshaller.SetMainWindow(other.get());
    ASSERT_TRUE(hooks.CreateWaitDialog(COrdoCollection::kWaitMessage, COrdoCollection::kWaitTitle,
                                       COrdoCollection::kWaitIcon, COrdoCollection::kWaitDialogTemplate));
    auto progress = hooks.ShowWaitDialog(COrdoCollection::kWaitDialogTemplate, L"Reconnecting...", L"Please wait...");
    ASSERT_NE(progress, nullptr);
    other.reset();
    EXPECT_EQ(hooks.GetWaitDialog(), nullptr);
    progress->SetText(L"Retrieving data...");
    progress.reset();
    hooks.DestroyWaitDialog();
    EXPECT_TRUE(WaitDialogs().empty());
}
}
