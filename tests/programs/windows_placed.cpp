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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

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

#include "platform/gui/WidgetWindowAccess.h"
#include "platform/gui/WinApp.h"
#include "tests/support/EventLoopSlice.h"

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
        const QRect now = window.frameGeometry();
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
    while ((!main.windowHandle() || main.windowHandle()->frameMargins().isNull()) && waited.elapsed() < 15000)
        Settle(50);
    Settle(300);
    const bool framed = main.windowHandle() && !main.windowHandle()->frameMargins().isNull();
    Report("AREA", main.screen()->availableGeometry());
    Report("MAIN", main.frameGeometry());

    QDialog dialog(&main);
    dialog.setWindowTitle(QStringLiteral("Dialog"));
    dialog.resize(300, 120);
    dialog.show();
    SettleShown(dialog, 300);
    Report("PLACED dialog", dialog.frameGeometry());
    dialog.hide();

    auto fresh = Window("New window", QSize(800, 500));
    fresh->show();
    SettleShown(*fresh, 300);
    Report("PLACED new", fresh->frameGeometry());

    auto saved = Window("Saved place", QSize(800, 500));
    saved->move(1200, 700);
    saved->show();
    SettleShown(*saved, 300);
    Report("PLACED saved", saved->frameGeometry());

    auto large = Window("Larger than the screen", QSize(2000, 1300));
    large->move(50, 50);
    large->show();
    SettleShown(*large, 300);
    Report("PLACED large", large->frameGeometry());

    auto restored = Window("Restored place", QSize(400, 300));
    restored->move(300, 300);
    restored->show();
    SettleShown(*restored, 100);
    gui::CWidgetWindowAccess access(restored.get());
    platform::WINDOWPLACEMENT placement;
    placement.showCmd = 1;
    placement.rcNormalPosition = platform::Rect{1450, 900, 1850, 1200};
    const QRect before = restored->frameGeometry();
    access.SetWindowPlacement(placement);
    // The window manager moves the frame: it leaves the place it had.
    QElapsedTimer moved;
    moved.start();
    while (restored->frameGeometry() == before && moved.elapsed() < 10000)
        Settle(50);
    SettleShown(*restored, 300);
    Report("PLACED restored", restored->frameGeometry());

    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/placed.png"), "PNG");
    if (framed)
        std::printf("DONE\n");
    std::fflush(stdout);
    return framed ? 0 : 1;
}
