// The nested loops of the window thread: every entry point counts its loop
// while it runs and tells the listeners once the last one returned, and no
// source of the program runs a dialog, menu or drag of the toolkit past
// those entry points.

#include "platform/gui/Dialog.h"
#include "platform/gui/ModalLoops.h"
#include "platform/gui/Resources.h"
#include "platform/gui/WindowThreadLoop.h"
#include "platform/threads/NestedLoop.h"
#include "platform/windowing/FileDialog.h"
#include "platform/windowing/Prompter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/AnsweringPrompter.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
// A chooser that notes the depth it was asked at.
class DepthFileDialog : public platform::IFileDialog
{
public:
    explicit DepthFileDialog(std::vector<int>& depths) : m_depths(depths), m_previous(platform::SetFileDialog(this)) {}
    ~DepthFileDialog() override { platform::SetFileDialog(m_previous); }
    bool PromptFileName(platform::FileDialogRequest&) override
    {
        m_depths.push_back(platform::NestedLoopDepth());
        return false;
    }

private:
    std::vector<int>& m_depths;
    platform::IFileDialog* m_previous;
};

class EndedCounter : public platform::INestedLoopListener
{
public:
    EndedCounter() { platform::AddNestedLoopListener(*this); }
    ~EndedCounter() override { platform::RemoveNestedLoopListener(*this); }
    void OnNestedLoopsEnded() override { ++ended; }
    int ended = 0;
};

TEST(NestedLoop, EveryEntryPointCountsItsLoopAndTheLastOneToReturnIsHeard)
{
    testsupport::EnsureGuiApplication();
    ASSERT_TRUE(testsupport::UseResourcePackageText(
        "ProductVersion \"t\"\nDIALOG 500 0 0 100 40 \"Box\" FONT 8 \"MS Shell Dlg\"\nEND\n"));
    EndedCounter counter;
    ASSERT_EQ(platform::NestedLoopDepth(), 0);
    std::vector<int> depths;

    // A dialog whose loop asks a question, whose loop opens a menu.
    gui::CDialog dialog(500);
    testsupport::AnsweringPrompter prompter;
    prompter.whileAsked = [&] {
        depths.push_back(platform::NestedLoopDepth());
        QMenu menu;
        menu.addAction(QStringLiteral("One"));
        QTimer::singleShot(0, &menu, [&] {
            depths.push_back(platform::NestedLoopDepth());
            menu.close();
        });
        gui::ExecPopupMenu(menu, QPoint(10, 10));
    };
    QTimer::singleShot(0, &dialog, [&] {
        depths.push_back(platform::NestedLoopDepth());
        platform::MessageBox(L"Sure?", L"Question", platform::MB_YESNO);
        dialog.EndDialog(gui::IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), gui::IDOK);
    EXPECT_EQ(depths, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(platform::NestedLoopDepth(), 0);
    EXPECT_EQ(counter.ended, 1);

    // A file chooser and a synchronous wait count as well.
    DepthFileDialog files(depths);
    platform::FileDialogRequest request;
    platform::PromptFileName(request);
    gui::CWindowThreadLoop loop;
    loop.WaitUntil([&] {
        depths.push_back(platform::NestedLoopDepth());
        return true;
    }, 1000);
    EXPECT_EQ(depths, (std::vector<int>{1, 2, 3, 1, 1}));
    EXPECT_EQ(counter.ended, 3);
    platform::SetResourcePackage(nullptr);
}

// A window closed while a frame of its own waits in a box's loop goes to the
// toolkit's deferred deletion only once that box returned (so the loop that
// deletes it is the program's own); one its parent deleted meanwhile is
// forgotten.
TEST(NestedLoop, AWindowClosedInsideABoxIsDeletedOnceNoNestedLoopRuns)
{
    testsupport::EnsureGuiApplication();
    const auto flush = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
    QPointer<QObject> closed = new QObject();
    auto* parent = new QObject();
    QPointer<QObject> child = new QObject(parent);
    {
        const platform::CNestedLoop box;
        gui::DeleteOutsideNestedLoops(*closed);
        gui::DeleteOutsideNestedLoops(*child);
        delete parent;
        flush();
        EXPECT_FALSE(closed.isNull());
    }
    flush();
    EXPECT_TRUE(closed.isNull());
    EXPECT_TRUE(child.isNull());
    // Outside any nested loop, as the toolkit's own.
    QPointer<QObject> plain = new QObject();
    gui::DeleteOutsideNestedLoops(*plain);
    flush();
    EXPECT_TRUE(plain.isNull());
}

// A quit asked for while a dialog runs ends its loop without ending the
// dialog. The window shown beneath it must take input again once the dialog
// has gone: a click through the window and typed keys.
TEST(NestedLoop, ADialogWhoseLoopAQuitEndedLeavesNoWindowBlocked)
{
    testsupport::EnsureGuiApplication();
    QWidget frame;
    frame.resize(300, 200);
    auto* button = new QPushButton(QStringLiteral("Go"), &frame);
    button->setGeometry(10, 10, 100, 30);
    auto* edit = new QLineEdit(&frame);
    edit->setGeometry(10, 60, 100, 30);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    {
        QDialog dialog(&frame);
        QTimer::singleShot(0, &dialog, [] { QCoreApplication::exit(0); });
        EXPECT_EQ(gui::ExecModal(dialog), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
        // The quit stays asked for until a main loop ran; this test's ends
        // at once, as the program's main loop clears it.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::mouseClick(frame.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicks, 1);
    edit->setFocus();
    QTest::keyClick(frame.windowHandle(), 'a');
    QTest::keyClick(frame.windowHandle(), 'b');
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
}

// A dialog asked to run again while its own loop runs (a second request for
// it arriving meanwhile) is refused by the toolkit; the dialog already running
// stays shown and keeps its loop until the user ends it.
TEST(NestedLoop, ADialogAskedToRunAgainWhileRunningKeepsRunning)
{
    testsupport::EnsureGuiApplication();
    QDialog dialog;
    int again = 0;
    bool shownAfter = false;
    QTimer::singleShot(0, &dialog, [&] {
        again = gui::ExecModal(dialog);
        shownAfter = dialog.isVisible();
        QTimer::singleShot(0, &dialog, [&] { dialog.done(QDialog::Accepted); });
    });
    EXPECT_EQ(gui::ExecModal(dialog), QDialog::Accepted);
    EXPECT_EQ(again, -1);
    EXPECT_TRUE(shownAfter);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Every dialog, menu and drag of the toolkit that the program runs goes
// through the entry points of ModalLoops.h: a direct exec anywhere else
// would run a nested loop nobody counts. Events pumped by hand (the
// toolkit's processEvents, a loop object of its own, every posted event sent
// at once) are a nested loop by another name: only a source that counts its
// loop may pump them; sending the posted events of one object delivers that
// object's alone, and the program's start clears deletions before its main
// loop runs.
TEST(NestedLoop, NoProgramSourceRunsTheToolkitsLoopsDirectly)
{
    namespace fs = std::filesystem;
    const fs::path root(ZENTRY_SOURCE_DIR);
    const fs::path allowed = root / "platform" / "gui" / "ModalLoops.cpp";
    const fs::path start = root / "platform" / "gui" / "WinApp.cpp";
    // The program's main loop is the application's own.
    const std::regex call(R"((^|[^\w:])((\w+)\s*(\.|->)\s*)?exec\s*\()");
    const std::regex application(R"(Q(Core|Gui)?Application::exec\s*\()");
    const std::regex pump(R"((^|[^\w])(processEvents\s*\(|sendPostedEvents\s*\(|QEventLoop\s+\w+\s*[;({]))");
    const std::regex oneObject(R"(sendPostedEvents\s*\(\s*(?!nullptr\b|NULL\b|0\b|\))\w)");
    const std::vector<std::string> folders = {"platform", "foundation", "records", "pricefmt", "packages",
                                              "actions",  "NetUtils",   "session", "staticdata", "prices",
                                              "ui",       "settings",   "app",     "grid",       "trading",
                                              "features", "pacwalker",  "zentrylink"};
    std::vector<std::string> direct;
    size_t scanned = 0;
    for (const std::string& folder : folders)
        for (const auto& entry : fs::recursive_directory_iterator(root / folder))
        {
            const fs::path& path = entry.path();
            if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h") ||
                path == allowed)
                continue;
            ++scanned;
            std::ifstream in(path);
            std::vector<std::string> pumps;
            bool counted = false;
            const std::string relative = fs::relative(path, root).string();
            std::string line;
            for (int number = 1; std::getline(in, line); ++number)
            {
                const std::string code = line.substr(0, line.find("//"));
                const auto where = [&] { return relative + ":" + std::to_string(number) + ": " + line; };
                if (code.find("exec") != std::string::npos && std::regex_search(code, call) && !std::regex_search(code, application))
                    direct.push_back(where());
                if (code.find("CNestedLoop") != std::string::npos)
                    counted = true;
                const bool mayPump = code.find("processEvents") != std::string::npos ||
                                     code.find("sendPostedEvents") != std::string::npos ||
                                     code.find("QEventLoop") != std::string::npos;
                if (mayPump && std::regex_search(code, pump) && !std::regex_search(code, oneObject) && path != start)
                    pumps.push_back(where());
            }
            if (!counted)
                direct.insert(direct.end(), pumps.begin(), pumps.end());
        }
    EXPECT_GT(scanned, 1000u);
    for (const std::string& found : direct)
        ADD_FAILURE() << "a nested loop past the entry points: " << found;
}
}
