// The program's run: what its start closes is freed by the time its loop
// runs, however the close reached the window.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "platform/gui/WinApp.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
// A start that shows a window and closes it, as a workspace opened at start
// replaces the first workbook's frame; the loop's first turn notes whether
// the window is still there and ends the run.
class ClosingStart : public gui::CWinApp
{
public:
    using gui::CWinApp::CWinApp;

    bool InitInstance() override
    {
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        // A shown top-level window closes through its platform window: the
        // close event, and the deletion it asks for, come while that event
        // is delivered.
        shownWithHandle = window->windowHandle() != nullptr;
        m_closed = window;
        closeAccepted = window->close();
        QTimer::singleShot(0, [this] {
            aliveWhenLoopRan = !m_closed.isNull();
            Quit(0);
        });
        return true;
    }

    bool shownWithHandle = false;
    bool closeAccepted = false;
    bool aliveWhenLoopRan = true;

private:
    QPointer<QWidget> m_closed;
};
}

TEST(WinAppRun, AWindowClosedWhileTheProgramStartsIsGoneOnceItsLoopRuns)
{
    testsupport::EnsureGuiApplication();
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    ClosingStart program(argc, argv);
    program.Run();
    ASSERT_TRUE(program.shownWithHandle);
    ASSERT_TRUE(program.closeAccepted);
    EXPECT_FALSE(program.aliveWhenLoopRan);
}
