#include "platform/gui/ScreenPlacement.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace gui
{
namespace
{
// Windows the window manager or the toolkit places on their own: menus,
// tips, the splash, and windows that fill the screen or are minimised.
bool IsPlacedByUs(const QWidget& window)
{
    if (!window.isWindow() || window.testAttribute(Qt::WA_DontShowOnScreen))
        return false;
    switch (window.windowType())
    {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        break;
    }
    return !(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

// The window manager's frame around a window: its own once the window
// manager framed it, else the main window's (the frame a new window will
// get); framed tells which.
QMargins FrameMarginsOf(const QWidget& window, const QWidget* mainWindow, bool& framed)
{
    QMargins margins = WindowFrameMargins(window);
    framed = !margins.isNull();
    if (!framed && mainWindow && mainWindow != &window)
        margins = WindowFrameMargins(*mainWindow);
    return margins;
}

// The four values of the window's _NET_FRAME_EXTENTS (left, right, top,
// bottom); false where the property is not set or there is no X server.
bool ReadFrameExtents(const QWidget& window, QMargins& margins)
{
    const QWindow* handle = window.windowHandle();
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || !handle || !handle->handle())
        return false;
    static xcb_atom_t atom = XCB_ATOM_NONE;
    if (atom == XCB_ATOM_NONE)
    {
        const char* name = "_NET_FRAME_EXTENTS";
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection,
                                  xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
                                  nullptr),
            &std::free);
        if (!reply)
            return false;
        atom = reply->atom;
    }
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, static_cast<xcb_window_t>(handle->winId()), atom,
                                                XCB_ATOM_CARDINAL, 0, 4),
                               nullptr),
        &std::free);
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) != 16)
        return false;
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(property.get()));
    // A frame wider than any screen is no frame a window manager would make.
    for (int i = 0; i < 4; ++i)
        if (values[i] > 10000)
            return false;
    margins = QMargins(static_cast<int>(values[0]), static_cast<int>(values[2]), static_cast<int>(values[1]),
                       static_cast<int>(values[3]));
    return true;
}

// The screen that holds the largest part of the rectangle; null for none.
QScreen* ScreenHolding(const QRect& frame)
{
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens())
    {
        const QRect common = screen->geometry().intersected(frame);
        const qint64 area = qint64(common.width()) * common.height();
        if (!common.isEmpty() && area > bestArea)
        {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}
}

QMargins WindowFrameMargins(const QWidget& window)
{
    if (!window.isWindow())
        return QMargins();
    QMargins margins;
    if (ReadFrameExtents(window, margins))
        return margins;
    // Elsewhere the toolkit's margins, where the platform has any.
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application && application->nativeInterface<QNativeInterface::QX11Application>())
        return QMargins();
    return window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
}

QRect WindowFrameGeometry(const QWidget& window)
{
    return window.geometry().marginsAdded(WindowFrameMargins(window));
}

QRect FitFrameIntoArea(const QRect& frame, const QRect& area, const QSize& minimumFrame)
{
    if (area.isEmpty())
        return frame;
    const int width = std::max(std::min(frame.width(), area.width()), minimumFrame.width());
    const int height = std::max(std::min(frame.height(), area.height()), minimumFrame.height());
    const int x = std::max(std::min(frame.x(), area.x() + area.width() - width), area.x());
    const int y = std::max(std::min(frame.y(), area.y() + area.height() - height), area.y());
    return QRect(x, y, width, height);
}

void PlaceOnScreen(QWidget& window, const QWidget* mainWindow)
{
    if (!IsPlacedByUs(window))
        return;
    bool framed = false;
    const QMargins margins = FrameMarginsOf(window, mainWindow, framed);
    // Once framed, a window's position is its frame's; before, the window
    // system takes it as the client area's.
    const QPoint clientOffset = framed ? QPoint() : QPoint(margins.left(), margins.top());
    QRect frame = framed ? WindowFrameGeometry(window)
                         : QRect(window.pos() - clientOffset, window.size().grownBy(margins));
    const bool placed = window.testAttribute(Qt::WA_Moved);
    // A dialog without a place of its own is centred over its parent by the
    // toolkit as it shows, within the screen's available area.
    if (!placed && qobject_cast<const QDialog*>(&window))
        return;
    const bool isMain = &window == mainWindow;
    // Another window without a place of its own goes over the window it
    // belongs to, else over the main window.
    const QWidget* over = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    if (!over || over == &window || !over->isVisible())
        over = mainWindow && !isMain && mainWindow->isVisible() ? mainWindow : nullptr;

    QScreen* screen = placed ? ScreenHolding(frame) : nullptr;
    if (!screen && over)
        screen = over->screen();
    if (!screen)
        screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The main window without a place of its own goes in the middle of the
    // screen, so that the windows opened over it at start find it there.
    if (!placed)
        frame.moveCenter(over ? WindowFrameGeometry(*over).center() : screen->availableGeometry().center());

    const QRect fitted = FitFrameIntoArea(frame, screen->availableGeometry(), window.minimumSize().grownBy(margins));
    if (fitted == frame && placed)
        return;
    const QSize client = fitted.size().shrunkBy(margins);
    if (client != window.size())
        window.resize(client);
    window.move(fitted.topLeft() + clientOffset);
}

CScreenPlacement::CScreenPlacement(MainWindowSource mainWindow) : m_mainWindow(mainWindow) {}

bool CScreenPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType())
    {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow())
            PlaceOnScreen(*window, m_mainWindow ? m_mainWindow() : nullptr);
    }
    return QObject::eventFilter(watched, event);
}
}
