#include "platform/gui/DefaultColormap.h"

#include <memory>

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace gui
{
namespace
{
// The screen of the connection whose root window is `root`.
const xcb_screen_t* ScreenOfRoot(xcb_connection_t* connection, xcb_window_t root)
{
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem; xcb_screen_next(&it))
        if (it.data->root == root)
            return it.data;
    return nullptr;
}

void GiveDefaultColormap(xcb_connection_t* connection, xcb_window_t window)
{
    const auto attributesCookie = xcb_get_window_attributes(connection, window);
    const auto geometryCookie = xcb_get_geometry(connection, window);
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, attributesCookie, nullptr), &std::free);
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection, geometryCookie, nullptr), &std::free);
    if (!attributes || !geometry)
        return;
    const xcb_screen_t* screen = ScreenOfRoot(connection, geometry->root);
    if (!screen || attributes->visual != screen->root_visual || attributes->colormap == screen->default_colormap)
        return;
    const uint32_t colormap = screen->default_colormap;
    xcb_change_window_attributes(connection, window, XCB_CW_COLORMAP, &colormap);
}

class CDefaultColormapFilter : public QObject
{
public:
    explicit CDefaultColormapFilter(xcb_connection_t* connection) : m_connection(connection) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated)
            if (auto* window = qobject_cast<QWindow*>(watched))
            {
                GiveDefaultColormap(m_connection, static_cast<xcb_window_t>(window->winId()));
                xcb_flush(m_connection);
            }
        return false;
    }

private:
    xcb_connection_t* m_connection;
};
}

void UseDefaultColormapOnX11()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application)
        return;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    const char* const name = "zentry-default-colormap";
    if (application->findChild<QObject*>(QLatin1String(name), Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new CDefaultColormapFilter(x11->connection());
    filter->setObjectName(QLatin1String(name));
    filter->setParent(application);
    application->installEventFilter(filter);
    // Windows made before the filter came.
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle())
            GiveDefaultColormap(x11->connection(), static_cast<xcb_window_t>(window->winId()));
    xcb_flush(x11->connection());
}
}
