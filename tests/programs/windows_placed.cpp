// Where the program's windows appear on a real X server with a window
// manager: a main window, then a dialog over it, a new window without a
// place of its own, a
// window whose saved place lies half beyond the screen's corner, a window
// larger than the screen, and a shown window given such a saved place
// afterwards. For each "PLACED <kind> <x> <y> <width> <height>" is written
// with its frame on the screen once the window manager has put it there;
// "AREA ..." and "MAIN ..." give the screen's available area and the main
// window's frame. The screen is grabbed into <folder>/placed.png at the end;
// "DONE" ends a run in which the window manager framed the main window.
//
// Given "dialogs" after the folder, it opens resizable dialogs instead and
// sizes each 40 pixels wider and 30 taller once the window manager framed it:
// "MOVED <kind> <dx> <dy>" tells how far the control that follows the
// bottom-right corner moved, "GRIP <kind> <0|1>" whether the size grip is
// still inside the dialog; "ENFORCED <x> <y> <width> <height> <minimum width>
// <minimum height>" gives the frame of a window brought up to its layout's
// least size and that least size (frame included).
//
// Given "owners", it shows a main window and plain windows it owns (one
// owned from the start, one handed to it from another window while shown,
// one handed to it while hidden and shown afterwards), one let go of its
// owner, one that keeps its owner from the window manager, an unowned one and
// a tool window: "OWNER <kind> <main|other|none>"
// names the window the X server's WM_TRANSIENT_FOR names; then the main
// window is raised and activated ("ABOVE <kind> <0|1>": above it in the
// window manager's stacking order), minimised ("STATE <kind> <WM_STATE>":
// 1 normal, 3 iconic) and restored ("RESTORED <kind> <0|1>": shown above it
// again); then the main window is made to stay on top and back, which
// re-creates it ("RECREATED <kind> <main|other> <0|1>": what WM_TRANSIENT_FOR
// names then, and whether the window is above it);
// "ACTIONS <kind> <minimise> <maximise> <close>" tells which of these the
// window manager allows.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "platform/files/ResourcePackage.h"
#include "platform/gui/OwnerWindow.h"
#include "platform/gui/QtWindow.h"
#include "platform/gui/ScreenPlacement.h"
#include "platform/gui/WidgetWindowAccess.h"
#include "platform/gui/WinApp.h"
#include "tests/support/EventLoopSlice.h"
#include "ui/layout/Layout.h"
#include "ui/layout/LayoutDialog.h"
#include "ui/layout/LayoutHost.h"
#include "ui/layout/ResizingDialog.h"

namespace
{
// Waits until a window manager runs on the display: it names its check
// window on the root window.
bool WaitForWindowManager(std::chrono::seconds limit)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool found = false;
    if (!xcb_connection_has_error(connection))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const char* name = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const auto end = std::chrono::steady_clock::now() + limit;
        while (atom && screen && !found && std::chrono::steady_clock::now() < end)
        {
            xcb_get_property_reply_t* property = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, screen->root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            found = property && xcb_get_property_value_length(property) > 0;
            std::free(property);
            if (!found)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::free(atom);
    }
    xcb_disconnect(connection);
    return found;
}

void Settle(int milliseconds)
{
    testsupport::RunEventLoopFor(milliseconds);
}

// Lets the window manager place and frame a shown window: events run until
// the window is exposed and its frame has kept its place and size for a
// while (at most ten seconds), and then for the given time more.
void SettleShown(QWidget& window, int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    QRect last;
    int steady = 0;
    while (waited.elapsed() < 10000 && steady < 5)
    {
        Settle(50);
        const QWindow* handle = window.windowHandle();
        const QRect now = gui::WindowFrameGeometry(window);
        steady = handle && handle->isExposed() && now == last && now.width() > 1 ? steady + 1 : 0;
        last = now;
    }
    Settle(milliseconds);
}

void Report(const char* kind, const QRect& place)
{
    std::printf("%s %d %d %d %d\n", kind, place.x(), place.y(), place.width(), place.height());
    std::fflush(stdout);
}

std::unique_ptr<QLabel> Window(const char* title, QSize size)
{
    auto window = std::make_unique<QLabel>(QString::fromLatin1(title));
    window->setWindowTitle(QString::fromLatin1(title));
    window->setAlignment(Qt::AlignCenter);
    window->resize(size);
    return window;
}

const char* kDialogsPackage = R"(ProductVersion "t"
DIALOG 600 0 0 200 100 "Resizing" FONT 8 "MS Shell Dlg" THICKFRAME
  CONTROL 10 EDIT "" 10 10 180 50
  CONTROL 11 BUTTON "Follows" 140 75 50 14
END
DIALOG 601 0 0 200 100 "Laid out" FONT 8 "MS Shell Dlg" THICKFRAME
  CONTROL 1000 COMBOBOX "" 0 0 80 60
  CONTROL 1063 LISTVIEW "" 0 0 50 30
  CONTROL 1 BUTTON "OK" 0 0 50 14
END
)";

class CFollowingDlg : public CResizingDialog
{
public:
    CFollowingDlg() : CResizingDialog(600) {}

protected:
    bool OnInitDialog() override
    {
        CResizingDialog::OnInitDialog();
        AddResizableControl(10, Stretch, Stretch);
        AddResizableControl(11, Follow, Follow);
        return true;
    }
};

// A drop-down, a list taking the room left and OK in the bottom-right corner.
class CLaidOutDlg : public Layout::CLayoutDialog
{
public:
    CLaidOutDlg() : Layout::CLayoutDialog(601) {}

protected:
    Layout::CObjectPtr CreateLayout() override
    {
        auto buttons = Layout::AddHorizontal(0, 1, 0);
        buttons->Add(Layout::MakePadding(Layout::CConstraint(4, -1, 1.0f), Layout::CConstraint(0, -1, 0.0f)))
            ->Add(Layout::MakeControl(gui::WindowOf(GetDlgItem(1))));
        auto root = Layout::AddVertical(0, 1, 7);
        root->Add(Layout::MakeDropDown(gui::WindowOf(GetDlgItem(1000))))
            ->Add(Layout::MakeControl(gui::WindowOf(GetDlgItem(1063)), Layout::CConstraint(50, -1, 1.0f),
                                      Layout::CConstraint(1.0f)))
            ->Add(buttons);
        return root;
    }
};

// Sizes the framed dialog 40 x 30 larger and reports how far the control
// moved and whether the grip stayed inside.
void ResizeAndReport(const char* kind, QWidget& dialog, int followingId)
{
    dialog.show();
    SettleShown(dialog, 300);
    QWidget* following = gui::FindDlgItem(&dialog, followingId);
    QWidget* grip = gui::FindDlgItem(&dialog, CResizingDialogImpl::kGripId);
    const QPoint before = following ? following->pos() : QPoint();
    const QSize size = dialog.size() + QSize(40, 30);
    dialog.resize(size);
    QElapsedTimer waited;
    waited.start();
    while (dialog.size() != size && waited.elapsed() < 10000)
        Settle(50);
    SettleShown(dialog, 300);
    const QPoint moved = following ? following->pos() - before : QPoint(-1000, -1000);
    std::printf("MOVED %s %d %d\n", kind, moved.x(), moved.y());
    if (grip)
        std::printf("GRIP %s %d\n", kind, dialog.rect().contains(grip->geometry()) ? 1 : 0);
    std::fflush(stdout);
}

int RunDialogs(const QString& folder)
{
    auto package = std::make_shared<platform::CResourcePackage>();
    std::wstring error;
    if (!package->Parse(kDialogsPackage, error))
        return 2;
    platform::SetResourcePackage(package);
    gui::CQtWindowMetrics metrics;
    platform::SetWindowMetricsSource(&metrics);

    CFollowingDlg resizing;
    if (!resizing.Create())
        return 3;
    ResizeAndReport("resizing", resizing, 11);

    CLaidOutDlg laidOut;
    if (!laidOut.Create())
        return 3;
    ResizeAndReport("layout", laidOut, 1);
    // Measured again: the drop-down keeps its place and the list its height.
    const QRect list = gui::FindDlgItem(&laidOut, 1063)->geometry();
    laidOut.Remeasure();
    laidOut.Remeasure();
    Settle(200);
    std::printf("REMEASURED %d\n", gui::FindDlgItem(&laidOut, 1063)->geometry() == list ? 1 : 0);

    // A framed window smaller than its layout allows is brought up to it,
    // its frame staying where it was.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Enforced"));
    window.resize(120, 80);
    window.move(200, 200);
    window.show();
    SettleShown(window, 300);
    const QRect frame = gui::WindowFrameGeometry(window);
    Layout::CLayoutHost host;
    auto root = Layout::AddVertical(0, 1, 0);
    root->Add(Layout::MakePadding(Layout::CConstraint(400, -1, 1.0f), Layout::CConstraint(300, -1, 1.0f)));
    host.SetLayout(root, gui::WindowOf(&window));
    QElapsedTimer waited;
    waited.start();
    while (gui::WindowFrameGeometry(window) == frame && waited.elapsed() < 10000)
        Settle(50);
    SettleShown(window, 300);
    std::printf("BEFORE %d %d\n", frame.x(), frame.y());
    Report("ENFORCED", gui::WindowFrameGeometry(window));
    std::printf("LEAST %u %u\n", host.GetMinimumWindowWidth(), host.GetMinimumWindowHeight());
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/dialogs.png"), "PNG");
    std::printf("DONE\n");
    std::fflush(stdout);
    platform::SetWindowMetricsSource(nullptr);
    platform::SetResourcePackage(nullptr);
    return 0;
}
}

namespace
{
// Reads what the window manager and the program wrote on the X server,
// through a connection of its own.
class CServerView
{
public:
    CServerView() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (!xcb_connection_has_error(m_connection))
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~CServerView() { xcb_disconnect(m_connection); }
    CServerView(const CServerView&) = delete;
    CServerView& operator=(const CServerView&) = delete;

    xcb_atom_t Atom(const char* name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection,
                                  xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : XCB_ATOM_NONE;
    }

    // The 32-bit values of a property; empty when it is not there.
    std::vector<uint32_t> Values(xcb_window_t window, xcb_atom_t property)
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                                    4096),
                                   nullptr),
            &std::free);
        if (!reply || reply->format != 32)
            return {};
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }
    std::vector<uint32_t> Values(xcb_window_t window, const char* property) { return Values(window, Atom(property)); }
    xcb_window_t Root() const { return m_root; }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
};

// The X window the widget shows in now (after its window was made anew, the
// widget's own winId() may still give the one before).
xcb_window_t IdOf(QWidget& window)
{
    window.winId();
    return static_cast<xcb_window_t>(window.windowHandle()->winId());
}

int RunOwners(const QString& folder)
{
    CServerView server;
    QWidget main;
    main.setWindowTitle(QStringLiteral("Main window"));
    main.resize(700, 450);
    main.move(100, 80);
    main.show();
    SettleShown(main, 200);
    auto other = Window("Other window", QSize(300, 200));
    other->move(900, 80);
    other->show();
    SettleShown(*other, 100);

    const auto owned = [](const char* title, QWidget* owner, QPoint at) {
        auto window = std::make_unique<QLabel>(QString::fromLatin1(title), owner, Qt::Window);
        window->setWindowTitle(QString::fromLatin1(title));
        window->setAlignment(Qt::AlignCenter);
        window->setGeometry(QRect(at, QSize(260, 140)));
        return window;
    };
    auto plain = owned("Owned window", &main, QPoint(150, 150));
    plain->show();
    SettleShown(*plain, 100);
    auto handed = owned("Handed over", other.get(), QPoint(450, 150));
    handed->show();
    SettleShown(*handed, 100);
    gui::SetOwnerInPlace(*handed, &main);
    auto later = owned("Handed over hidden", other.get(), QPoint(150, 350));
    later->show();
    SettleShown(*later, 100);
    later->hide();
    gui::SetOwnerInPlace(*later, &main);
    Settle(100);
    later->show();
    auto released = owned("Let go", &main, QPoint(450, 350));
    released->show();
    SettleShown(*released, 100);
    gui::SetOwnerInPlace(*released, nullptr);
    auto kept = owned("Owner kept", &main, QPoint(750, 600));
    gui::KeepOwnerFromWindowManager(*kept);
    kept->show();
    SettleShown(*kept, 100);
    auto unowned = Window("Unowned", QSize(260, 140));
    unowned->move(900, 400);
    unowned->show();
    auto tool = owned("Tool window", &main, QPoint(1200, 400));
    tool->setWindowFlags(Qt::Tool);
    tool->show();
    SettleShown(*tool, 300);

    const std::vector<std::pair<const char*, QWidget*>> windows{
        {"owned", plain.get()},      {"handed", handed.get()},     {"later", later.get()},
        {"released", released.get()}, {"unowned", unowned.get()}, {"tool", tool.get()},
        {"kept", kept.get()}};
    for (const auto& [kind, window] : windows)
    {
        const std::vector<uint32_t> owner = server.Values(IdOf(*window), XCB_ATOM_WM_TRANSIENT_FOR);
        const char* name = owner.empty() ? "none"
                           : owner[0] == IdOf(main) ? "main"
                           : owner[0] == IdOf(*other) ? "other"
                                                      : "elsewhere";
        std::printf("OWNER %s %s\n", kind, name);
    }

    // Above the main window in the window manager's stacking (bottom first).
    const auto above = [&](QWidget& window) {
        const std::vector<uint32_t> stacking = server.Values(server.Root(), "_NET_CLIENT_LIST_STACKING");
        const auto at = [&](QWidget& w) { return std::find(stacking.begin(), stacking.end(), IdOf(w)); };
        return at(window) != stacking.end() && at(main) != stacking.end() && at(window) > at(main);
    };
    main.raise();
    main.activateWindow();
    Settle(600);
    for (const auto& [kind, window] : windows)
        std::printf("ABOVE %s %d\n", kind, above(*window) ? 1 : 0);
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/owners.png"), "PNG");

    const xcb_atom_t wmState = server.Atom("WM_STATE");
    main.showMinimized();
    Settle(600);
    for (const auto& [kind, window] : windows)
    {
        const std::vector<uint32_t> state = server.Values(IdOf(*window), wmState);
        std::printf("STATE %s %u\n", kind, state.empty() ? 0u : state[0]);
    }
    main.showNormal();
    main.raise();
    main.activateWindow();
    Settle(600);
    for (const auto& [kind, window] : windows)
        std::printf("RESTORED %s %d\n", kind, above(*window) && window->isVisible() ? 1 : 0);

    // Always on top and back, as the frame's command does it: each change
    // of the flag re-creates the main window.
    for (const bool onTop : {true, false})
    {
        main.setAttribute(Qt::WA_ShowWithoutActivating, true);
        main.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        main.show();
        main.setAttribute(Qt::WA_ShowWithoutActivating, false);
        SettleShown(main, 200);
    }
    main.raise();
    main.activateWindow();
    Settle(600);
    for (const auto& [kind, window] : windows)
    {
        const std::vector<uint32_t> owner = server.Values(IdOf(*window), XCB_ATOM_WM_TRANSIENT_FOR);
        std::printf("RECREATED %s %s %d\n", kind, !owner.empty() && owner[0] == IdOf(main) ? "main" : "other",
                    above(*window) ? 1 : 0);
    }

    const std::vector<uint32_t> actions = server.Values(IdOf(*plain), "_NET_WM_ALLOWED_ACTIONS");
    const auto allows = [&](const char* action) {
        return std::find(actions.begin(), actions.end(), server.Atom(action)) != actions.end() ? 1 : 0;
    };
    std::printf("ACTIONS owned %d %d %d\n", allows("_NET_WM_ACTION_MINIMIZE"), allows("_NET_WM_ACTION_MAXIMIZE_VERT"),
                allows("_NET_WM_ACTION_CLOSE"));
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/owners_restored.png"), "PNG");
    std::printf("DONE\n");
    std::fflush(stdout);
    return 0;
}
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    if (!WaitForWindowManager(std::chrono::seconds(15)))
    {
        std::printf("NO WINDOW MANAGER\n");
        return 1;
    }
    gui::CWinApp application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (argc > 2 && std::strcmp(argv[2], "dialogs") == 0)
        return RunDialogs(folder);
    if (argc > 2 && std::strcmp(argv[2], "owners") == 0)
        return RunOwners(folder);

    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Main window"));
    main.setCentralWidget(new QLabel(QStringLiteral("Main window")));
    main.resize(700, 450);
    main.move(100, 80);
    application.SetMainWnd(&main);
    main.show();
    // The window manager frames it.
    QElapsedTimer waited;
    waited.start();
    while (gui::WindowFrameMargins(main).isNull() && waited.elapsed() < 15000)
        Settle(50);
    Settle(300);
    const bool framed = !gui::WindowFrameMargins(main).isNull();
    Report("AREA", main.screen()->availableGeometry());
    Report("MAIN", gui::WindowFrameGeometry(main));

    QDialog dialog(&main);
    dialog.setWindowTitle(QStringLiteral("Dialog"));
    dialog.resize(300, 120);
    dialog.show();
    SettleShown(dialog, 300);
    Report("PLACED dialog", gui::WindowFrameGeometry(dialog));
    dialog.hide();

    auto fresh = Window("New window", QSize(800, 500));
    fresh->show();
    SettleShown(*fresh, 300);
    Report("PLACED new", gui::WindowFrameGeometry(*fresh));

    auto saved = Window("Saved place", QSize(800, 500));
    saved->move(1200, 700);
    saved->show();
    SettleShown(*saved, 300);
    Report("PLACED saved", gui::WindowFrameGeometry(*saved));

    auto large = Window("Larger than the screen", QSize(2000, 1300));
    large->move(50, 50);
    large->show();
    SettleShown(*large, 300);
    Report("PLACED large", gui::WindowFrameGeometry(*large));

    auto restored = Window("Restored place", QSize(400, 300));
    restored->move(300, 300);
    restored->show();
    SettleShown(*restored, 100);
    gui::CWidgetWindowAccess access(restored.get());
    platform::WINDOWPLACEMENT placement;
    placement.showCmd = 1;
    placement.rcNormalPosition = platform::Rect{1450, 900, 1850, 1200};
    const QRect before = gui::WindowFrameGeometry(*restored);
    access.SetWindowPlacement(placement);
    // The window manager moves the frame: it leaves the place it had.
    QElapsedTimer moved;
    moved.start();
    while (gui::WindowFrameGeometry(*restored) == before && moved.elapsed() < 10000)
        Settle(50);
    SettleShown(*restored, 300);
    Report("PLACED restored", gui::WindowFrameGeometry(*restored));

    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/placed.png"), "PNG");
    if (framed)
        std::printf("DONE\n");
    std::fflush(stdout);
    return framed ? 0 : 1;
}
