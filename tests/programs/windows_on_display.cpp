// The kinds of window a trader meets over a dialog, on whatever display the
// toolkit is given (a real X server in its test): a main window, and over it a
// modal dialog that reaches beyond the main window's area; from inside that
// dialog a message box owned by it, a nested modal dialog, a pop-up menu of
// its menu bar, and a window shown while a synchronous wait runs. While each
// is up the whole screen is grabbed (the root window through the screen) into
// <folder>/<kind>.png, and once more by xwd into <folder>/<kind>.xwd (xwd
// reads the screen window by window and colormap by colormap, as capture
// tools do), and "GRAB <kind> <x> <y> <width> <height>" is written with the
// window's place on the screen. "DONE" ends a run in which every
// window was shown.

#include <cstdio>
#include <functional>
#include <string>

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/gui/Dialog.h"
#include "platform/gui/WinApp.h"
#include "platform/windowing/Prompter.h"

namespace
{
QString g_folder;

// Lets the window be shown and painted, then grabs the screen.
void GrabWhileShown(const char* kind, QWidget* window)
{
    QEventLoop settle;
    QTimer::singleShot(700, &settle, &QEventLoop::quit);
    settle.exec();
    if (!window || !window->isVisible())
    {
        std::printf("MISSING %s\n", kind);
        std::fflush(stdout);
        return;
    }
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    screen.save(g_folder + QLatin1Char('/') + QLatin1String(kind) + QStringLiteral(".png"), "PNG");
    QProcess::execute(QStringLiteral("/usr/bin/xwd"),
                      {QStringLiteral("-root"), QStringLiteral("-silent"), QStringLiteral("-out"),
                       g_folder + QLatin1Char('/') + QLatin1String(kind) + QStringLiteral(".xwd")});
    const QRect place = window->frameGeometry();
    std::printf("GRAB %s %d %d %d %d\n", kind, place.x(), place.y(), place.width(), place.height());
    std::fflush(stdout);
}

// A dialog without template holding one line of text.
class CTextDialog : public gui::CDialog
{
public:
    CTextDialog(const QString& text, QWidget* parent) : gui::CDialog(0, parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(text, this));
    }
};
}

// Fontconfig keeps its configuration, and the X platform's session-bus
// connection its buffers, for the life of the process, beyond what the leak
// checker can see from the program's memory.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    gui::CWinApp application(argc, argv);
    g_folder = QString::fromLocal8Bit(argv[1]);

    QMainWindow main;
    main.setWindowTitle(QStringLiteral("Main window"));
    main.setGeometry(0, 0, 1024, 720);
    main.show();

    int shown = 0;
    QTimer::singleShot(300, [&] {
        CTextDialog outer(QStringLiteral("Account name: (the dialog below the boxes)"), &main);
        auto* bar = new QMenuBar(&outer);
        QMenu* accountMenu = bar->addMenu(QStringLiteral("&Account"));
        accountMenu->addAction(QStringLiteral("New Account..."));
        accountMenu->addAction(QStringLiteral("Properties..."));
        outer.layout()->setMenuBar(bar);
        outer.resize(525, 426);
        // Beyond the main window's right edge, as a dialog centred on a wide
        // screen is.
        outer.move(780, 247);

        QTimer::singleShot(0, [&] {
            // A message box owned by the dialog.
            QTimer::singleShot(0, [&] {
                QWidget* box = QApplication::activeModalWidget();
                GrabWhileShown("message_box", box != &outer ? box : nullptr);
                shown += box && box != &outer;
                if (box && box != &outer)
                    box->close();
            });
            platform::MessageBox(L"Please enter a name for the account.", L"Account Properties",
                                 platform::MB_OK | platform::MB_ICONERROR, &outer);

            // A nested modal dialog.
            CTextDialog inner(QStringLiteral("Additional Servers: none yet"), &outer);
            inner.resize(350, 228);
            QTimer::singleShot(0, [&] {
                GrabWhileShown("nested_dialog", &inner);
                shown += inner.isVisible();
                inner.EndDialog(gui::IDOK);
            });
            inner.DoModal();

            // A pop-up menu of the dialog's menu bar.
            accountMenu->popup(outer.mapToGlobal(QPoint(4, bar->height())));
            GrabWhileShown("menu_popup", accountMenu);
            shown += accountMenu->isVisible();
            accountMenu->hide();

            // A window shown while a synchronous wait runs.
            CTextDialog connecting(QStringLiteral("Connecting to the trading server..."), &outer);
            connecting.setModal(false);
            connecting.resize(350, 65);
            connecting.show();
            bool grabbed = false;
            QTimer::singleShot(0, [&] {
                GrabWhileShown("waiting_window", &connecting);
                shown += connecting.isVisible();
                grabbed = true;
            });
            application.GetLoop().WaitUntil([&grabbed] { return grabbed; }, 10000);
            connecting.hide();

            outer.EndDialog(gui::IDOK);
        });
        outer.DoModal();
        if (shown == 4)
            std::printf("DONE\n");
        std::fflush(stdout);
        QApplication::exit(shown == 4 ? 0 : 1);
    });
    return QApplication::exec();
}
