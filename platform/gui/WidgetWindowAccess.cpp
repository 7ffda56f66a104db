#include "platform/gui/WidgetWindowAccess.h"

#include "platform/gui/ScreenPlacement.h"
#include "platform/gui/WinApp.h"
#include "platform/windowing/Window.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>

namespace gui
{
namespace
{
// Window thread only.
std::map<const QWidget*, CWidgetWindowAccess*>& Accesses()
{
    static std::map<const QWidget*, CWidgetWindowAccess*> accesses;
    return accesses;
}

platform::Rect ToRect(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}
}

CWidgetWindowAccess::CWidgetWindowAccess(QWidget* window) : m_window(window)
{
    if (window)
        Accesses()[window] = this;
}

CWidgetWindowAccess::~CWidgetWindowAccess()
{
    for (auto it = Accesses().begin(); it != Accesses().end();)
        it = it->second == this ? Accesses().erase(it) : std::next(it);
}

CWidgetWindowAccess* CWidgetWindowAccess::FromWidget(const QWidget* widget)
{
    const auto found = Accesses().find(widget);
    return found == Accesses().end() ? nullptr : found->second;
}

bool CWidgetWindowAccess::GetWindowPlacement(platform::WINDOWPLACEMENT& placement) const
{
    if (!m_window)
        return false;
    placement = platform::WINDOWPLACEMENT{};
    const Qt::WindowStates state = m_window->windowState();
    const bool changed = state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    const QRect normal = changed && m_window->normalGeometry().isValid() ? m_window->normalGeometry()
                                                                         : m_window->geometry();
    placement.rcNormalPosition = ToRect(normal);
    if (state & Qt::WindowMinimized)
        placement.showCmd = platform::SW_SHOWMINIMIZED;
    else if (state & Qt::WindowMaximized)
        placement.showCmd = platform::SW_SHOWMAXIMIZED;
    else
        placement.showCmd = platform::SW_SHOWNORMAL;
    return true;
}

bool CWidgetWindowAccess::SetWindowPlacement(const platform::WINDOWPLACEMENT& placement)
{
    if (!m_window)
        return false;
    const platform::Rect& r = placement.rcNormalPosition;
    if (!platform::IsWindowRect(r))
        return false;
    // A placement read from a file may hold any numbers: its size is one a
    // window can take (tested above), and its place stays within what the
    // toolkit can hold, whatever edges it names.
    const auto within = [](int32_t value) {
        return static_cast<int>(
            std::clamp<int64_t>(value, -platform::kLargestWindowExtent, platform::kLargestWindowExtent));
    };
    m_window->setGeometry(within(r.left), within(r.top), static_cast<int>(int64_t{r.right} - r.left),
                          static_cast<int>(int64_t{r.bottom} - r.top));
    switch (placement.showCmd)
    {
    case platform::SW_HIDE:
        m_window->hide();
        break;
    case platform::SW_SHOWMINIMIZED:
    case platform::SW_MINIMIZE:
        m_window->showMinimized();
        break;
    case platform::SW_SHOWMAXIMIZED:
        m_window->showMaximized();
        break;
    default:
        m_window->showNormal();
        // A saved place that no longer fits the screens moves onto one.
        PlaceOnScreen(*m_window, CWinApp::Get() ? CWinApp::Get()->GetMainWnd() : nullptr);
        break;
    }
    return true;
}

bool CWidgetWindowAccess::GetScreenName(std::wstring& name) const
{
    const QScreen* screen = m_window ? m_window->screen() : nullptr;
    if (!screen)
        return false;
    name = screen->name().toStdWString();
    return true;
}

std::vector<platform::ScreenInfo> CWidgetWindowAccess::GetScreens() const
{
    std::vector<platform::ScreenInfo> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.push_back({screen->name().toStdWString(), ToRect(screen->geometry())});
    return screens;
}

platform::Rect CWidgetWindowAccess::GetDesktopRect() const
{
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    return ToRect(desktop);
}

bool CWidgetWindowAccess::IsWindowVisible() const
{
    return m_window && m_window->isVisible();
}

platform::IWindowAccess* CWidgetWindowAccess::GetOwner() const
{
    const QWidget* parent = m_window ? m_window->parentWidget() : nullptr;
    return parent ? FromWidget(parent->window()) : nullptr;
}

void CWidgetWindowAccess::Hide()
{
    if (m_window)
        m_window->hide();
}

void CWidgetWindowAccess::Restore()
{
    if (m_window)
        m_window->showNormal();
}

void CWidgetWindowAccess::InvalidateAll()
{
    if (m_window)
        m_window->update();
}

void CWidgetWindowAccess::PostClose()
{
    if (m_window)
        QMetaObject::invokeMethod(m_window.data(), "close", Qt::QueuedConnection);
}
}
