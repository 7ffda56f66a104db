#pragma once
// Keeps the program's top-level windows on the screen. A window shown for
// the first time without a place of its own (a new frame, a tool window) is
// put over the window it belongs to, else over the main window (dialogs the
// toolkit centres over their parent; the main window goes in the middle of
// the screen), and every window, a saved place
// included, is moved and if need be shrunk into the available area (the
// screen less its panels) of a screen: the one that holds most of a placed
// window, else the one it is put over. The window manager's frame counts.

#include <QObject>
#include <QMargins>
#include <QRect>

class QWidget;

namespace gui
{
// The window manager's frame around a top-level window, as the window
// manager announces it on the window (_NET_FRAME_EXTENTS on an X server);
// null margins before it framed the window or without a window manager.
// (The toolkit's own margins are measured from the window tree once and
// kept: measured while the window manager is still building the frame,
// they stay wrong, up to a frame of 1 x 1 pixels.)
QMargins WindowFrameMargins(const QWidget& window);
// The window's frame on the screen: its client area grown by those margins.
QRect WindowFrameGeometry(const QWidget& window);

// The frame rectangle moved, and shrunk where it is larger, to lie inside
// the area; it never gets smaller than the minimum frame size.
QRect FitFrameIntoArea(const QRect& frame, const QRect& area, const QSize& minimumFrame);

// Places the window as above; the main window is the reference for a window
// without a place (none: the primary screen).
void PlaceOnScreen(QWidget& window, const QWidget* mainWindow);

// Installed on the application: places every top-level window as it is
// shown, before it appears.
class CScreenPlacement : public QObject
{
public:
    // The main window is asked for each time (it may change).
    using MainWindowSource = QWidget* (*)();
    explicit CScreenPlacement(MainWindowSource mainWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainWindowSource m_mainWindow;
};
}
