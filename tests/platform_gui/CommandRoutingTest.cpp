#include "platform/gui/DocView.h"

#include <functional>
#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include "platform/gui/Resources.h"
#include "tests/support/gui/GuiTest.h"

namespace
{
const char* kCommandRoutingPackage = R"(ProductVersion "t"
MENU 100
  POPUP "&Sheet"
    ITEM 10 "From view"
    ITEM 11 "From document"
    ITEM 12 "From frame"
    ITEM 13 "From application"
    ITEM 14 "Nobody"
  END
END
ACCELERATORS 100
  KEY "Ctrl+T" 13
END
TOOLBAR 100 16 15
  BUTTON 12
  SEPARATOR
  BUTTON 13
END
BITMAP 100
  "32 15 2 1"
  ". c #1F4E9C"
  "+ c #E0E0E0"
  "................++++++++++++++++"
  "................++++++++++++++++"
  "................++++++++++++++++"
  "................++++++++++++++++"
  "................++++++++++++++++"
  "................++++++++++++++++"
  "................++++++++++++++++"
  "................++++++++++++++++"
  "................++++++++++++++++"
  "................++++++++++++++++"
  "................++++++++++++++++"
  "................++++++++++++++++"
  "................++++++++++++++++"
  "................++++++++++++++++"
  "................++++++++++++++++"
END
)";

class CSheetDoc : public gui::CDocument
{
public:
    CSheetDoc()
    {
        OnCommand(11, [] { ran.push_back(L"document 11"); });
        OnCommand(10, [] { ran.push_back(L"document 10"); });
    }
    static std::vector<std::wstring> ran;
};
std::vector<std::wstring> CSheetDoc::ran;

class CSheetView : public gui::CView
{
public:
    explicit CSheetView(QWidget* parent) : gui::CView(parent)
    {
        OnCommand(10, [] { CSheetDoc::ran.push_back(L"view 10"); });
        OnUpdateCommandUI(10, [](gui::CCmdUI& ui) {
            ui.SetCheck(1);
            ui.SetText(L"Checked by the view");
        });
    }
};

class CSheetFrame : public gui::CFrameWnd
{
public:
    CSheetFrame()
    {
        OnCommand(12, [] { CSheetDoc::ran.push_back(L"frame 12"); });
        OnUpdateCommandUI(12, [](gui::CCmdUI& ui) { ui.Enable(false); });
        OnCommand(11, [] { CSheetDoc::ran.push_back(L"frame 11"); });
    }
};

class CApp : public gui::CCmdTarget
{
public:
    CApp() { OnCommand(13, [] { CSheetDoc::ran.push_back(L"application 13"); }); }
};

// A frame whose command closes it and then goes on while the toolkit runs
// its deferred deletions (as a loop of a workspace load may: an event loop
// asked for them, or one entered from deeper in the command than the close).
class CClosingFrame : public gui::CFrameWnd
{
public:
    CClosingFrame()
    {
        // From the menu, the toolbar and the key.
        for (uint32_t id : {11u, 12u, 13u})
            OnCommand(id, [this] {
                close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                ++commandsEnded;
            });
    }
    static int commandsEnded;
};
int CClosingFrame::commandsEnded = 0;

// A frame whose command 13 is enabled while `enabled` is set.
class CGatedFrame : public gui::CFrameWnd
{
public:
    CGatedFrame()
    {
        OnCommand(13, [] { ++ran; });
        OnUpdateCommandUI(13, [](gui::CCmdUI& ui) { ui.Enable(enabled); });
    }
    static bool enabled;
    static int ran;
};
bool CGatedFrame::enabled = true;
int CGatedFrame::ran = 0;

// The user clicks the item at that place of the frame's first menu.
void ClickMenuItem(gui::CFrameWnd& frame, int place)
{
    QMenu* menu = frame.menuBar()->actions().at(0)->menu();
    menu->popup(frame.mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* item = menu->actions().at(place);
    ASSERT_TRUE(item->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// The user clicks the toolbar's button at that place, shown enabled once the
// thread went idle; `meanwhile` runs between the idle update and the click.
void ClickToolbarButton(gui::CFrameWnd& frame, int place, const std::function<void()>& meanwhile = {})
{
    auto* toolbar = frame.findChild<QToolBar*>();
    ASSERT_NE(toolbar, nullptr);
    QTest::qWait(20);
    QWidget* button = toolbar->widgetForAction(toolbar->actions().at(place));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    if (meanwhile)
        meanwhile();
    QTest::mouseClick(button, Qt::LeftButton);
}

TEST(CommandRoutingTest, ViewDocumentFrameApplicationAndUpdateUiAsTheMenuOpens)
{
    testsupport::EnsureGuiApplication();
    ASSERT_TRUE(testsupport::UseResourcePackageText(kCommandRoutingPackage));
    CApp app;
    gui::SetApplicationCmdTarget(&app);

    gui::CDocManager manager;
    manager.AddDocTemplate(std::make_unique<gui::CDocTemplate>(
        L".zwb", [] { return new CSheetDoc; },
        [] {
            auto* frame = new CSheetFrame;
            frame->LoadFrame(100, 100);
            frame->AddToolbar(100);
            return frame;
        },
        [](QWidget* parent) { return new CSheetView(parent); }));
    gui::CDocument* document = manager.OpenDocumentFile(L"");
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetTitle(), L"Untitled1");
    auto* frame = dynamic_cast<CSheetFrame*>(document->GetViews().front()->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Untitled1"));

    CSheetDoc::ran.clear();
    for (uint32_t id : {10u, 11u, 12u, 13u})
        EXPECT_TRUE(frame->RouteCommand(id));
    EXPECT_FALSE(frame->RouteCommand(14));
    EXPECT_EQ(CSheetDoc::ran,
              (std::vector<std::wstring>{L"view 10", L"document 11", L"frame 12", L"application 13"}));

    QMenu* menu = frame->menuBar()->actions().at(0)->menu();
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Checked by the view"));
    EXPECT_TRUE(actions[1]->isEnabled());
    EXPECT_FALSE(actions[2]->isEnabled());
    EXPECT_TRUE(actions[3]->isEnabled());
    EXPECT_FALSE(actions[4]->isEnabled());
    frame->show();

    // A menu command runs through the same routing, once the menu is done.
    CSheetDoc::ran.clear();
    actions[3]->trigger();
    EXPECT_TRUE(CSheetDoc::ran.empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(CSheetDoc::ran, (std::vector<std::wstring>{L"application 13"}));

    // Toolbar buttons follow update-UI when the thread goes idle; an
    // accelerator runs its command through the routing.
    auto* toolbar = frame->findChild<QToolBar*>();
    ASSERT_NE(toolbar, nullptr);
    QList<QAction*> buttons;
    for (QAction* action : toolbar->actions())
        if (!action->isSeparator())
            buttons.push_back(action);
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_FALSE(buttons[0]->icon().isNull());
    // The loop goes idle (it blocks waiting for events).
    QTest::qWait(20);
    EXPECT_FALSE(buttons[0]->isEnabled());
    EXPECT_TRUE(buttons[1]->isEnabled());
    CSheetDoc::ran.clear();
    frame->activateWindow();
    QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(CSheetDoc::ran, (std::vector<std::wstring>{L"application 13"}));
    testsupport::GrabToPng(*frame, "gui_frame_with_menu");

    EXPECT_EQ(manager.GetDocumentCount(), 1u);
    manager.CloseAllDocuments();
    EXPECT_EQ(manager.GetDocumentCount(), 0u);
    gui::SetApplicationCmdTarget(nullptr);
    platform::SetResourcePackage(nullptr);
}
// A frame closed by its own command, from its menu, its toolbar or a key, is
// freed only once the command is done: the menu, the button or the shortcut
// still finishes its click on a live object.
TEST(CommandRoutingTest, AFrameItsOwnCommandClosesOutlivesTheClickThatRanIt)
{
    testsupport::EnsureGuiApplication();
    ASSERT_TRUE(testsupport::UseResourcePackageText(kCommandRoutingPackage));
    const std::vector<std::function<void(CClosingFrame&)>> ways = {
        [](CClosingFrame& frame) { ClickMenuItem(frame, 1); },
        [](CClosingFrame& frame) { ClickToolbarButton(frame, 0); },
        [](CClosingFrame& frame) {
            frame.activateWindow();
            QTest::keyClick(&frame, Qt::Key_T, Qt::ControlModifier);
        },
    };
    for (size_t way = 0; way < ways.size(); ++way)
    {
        SCOPED_TRACE(way);
        QPointer<CClosingFrame> frame = new CClosingFrame;
        ASSERT_TRUE(frame->LoadFrame(100, 100));
        ASSERT_TRUE(frame->AddToolbar(100));
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        CClosingFrame::commandsEnded = 0;
        ways[way](*frame);
        ASSERT_FALSE(frame.isNull());
        // The menu's command comes on the loop's next turn.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(CClosingFrame::commandsEnded, 1);
        EXPECT_TRUE(frame.isNull());
        delete frame.data();
    }
    platform::SetResourcePackage(nullptr);
}
// A command of the frame's menu, toolbar or key runs only while it is still
// enabled and its frame still open when it comes to run: a menu's command
// comes a turn after the click, a toolbar button may show an enabled state
// the thread has not brought up to date yet, and a key has no state shown.
TEST(CommandRoutingTest, ACommandDisabledOrAFrameClosedByTheTimeItRunsRunsNothing)
{
    testsupport::EnsureGuiApplication();
    ASSERT_TRUE(testsupport::UseResourcePackageText(kCommandRoutingPackage));
    struct Case
    {
        const char* what;
        std::function<void(CGatedFrame&)> click;
        std::function<void(CGatedFrame&)> before;
        int ran;
    };
    const auto menu = [](CGatedFrame& frame) { ClickMenuItem(frame, 3); };
    const auto button = [](CGatedFrame& frame) {
        ClickToolbarButton(frame, 2, [] { CGatedFrame::enabled = false; });
    };
    const auto key = [](CGatedFrame& frame) {
        CGatedFrame::enabled = false;
        frame.activateWindow();
        QTest::keyClick(&frame, Qt::Key_T, Qt::ControlModifier);
    };
    const auto nothing = [](CGatedFrame&) {};
    const std::vector<Case> cases = {
        {"menu", menu, nothing, 1},
        {"menu, disabled before it runs", menu, [](CGatedFrame&) { CGatedFrame::enabled = false; }, 0},
        {"menu, frame closed before it runs", menu, [](CGatedFrame& frame) { frame.close(); }, 0},
        {"toolbar button shown enabled", button, nothing, 0},
        {"key of a disabled command", key, nothing, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        QPointer<CGatedFrame> frame = new CGatedFrame;
        ASSERT_TRUE(frame->LoadFrame(100, 100));
        ASSERT_TRUE(frame->AddToolbar(100));
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        CGatedFrame::enabled = true;
        CGatedFrame::ran = 0;
        c.click(*frame);
        c.before(*frame);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        EXPECT_EQ(CGatedFrame::ran, c.ran);
        delete frame.data();
    }
    platform::SetResourcePackage(nullptr);
}
// A frame of its own that a frame owns (a pop-up window with its toolbar):
// its buttons follow its own commands, whichever frame brings the buttons up
// to date; the owner's update leaves them alone.
TEST(CommandRoutingTest, AnOwnedFramesToolbarFollowsItsOwnCommands)
{
    testsupport::EnsureGuiApplication();
    ASSERT_TRUE(testsupport::UseResourcePackageText(kCommandRoutingPackage));
    gui::CFrameWnd owner;
    owner.OnCommand(13, [] {});
    ASSERT_TRUE(owner.AddToolbar(100));
    auto* owned = new gui::CFrameWnd(&owner);
    owned->setWindowFlag(Qt::Window, true);
    owned->OnCommand(12, [] {});
    owned->OnCommand(13, [] {});
    ASSERT_TRUE(owned->AddToolbar(100));
    const auto enabled = [](gui::CFrameWnd& frame) {
        std::vector<bool> states;
        for (QToolBar* toolbar : frame.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
            for (QAction* action : toolbar->actions())
                if (!action->isSeparator())
                    states.push_back(action->isEnabled());
        return states;
    };
    owned->UpdateToolbars();
    owner.UpdateToolbars();
    EXPECT_EQ(enabled(*owned), (std::vector<bool>{true, true}));
    EXPECT_EQ(enabled(owner), (std::vector<bool>{false, true}));
    platform::SetResourcePackage(nullptr);
}
// A command that fails (its handler throws) still ends: the frame it ran in
// goes when it is closed afterwards.
TEST(CommandRoutingTest, AFrameWhoseCommandFailedIsFreedWhenClosed)
{
    testsupport::EnsureGuiApplication();
    ASSERT_TRUE(testsupport::UseResourcePackageText(kCommandRoutingPackage));
    QPointer<gui::CFrameWnd> frame = new gui::CFrameWnd;
    frame->OnCommand(13, [] { throw std::runtime_error("the command failed"); });
    ASSERT_TRUE(frame->LoadFrame(100, 100));
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->menuBar()->actions().at(0)->menu()->actions().at(3)->trigger();
    EXPECT_THROW(QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall), std::runtime_error);
    frame->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(frame.isNull());
    delete frame.data();
    platform::SetResourcePackage(nullptr);
}
}
