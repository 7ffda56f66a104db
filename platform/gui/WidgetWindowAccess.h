#pragma once
// Window persistence's access to a real top-level window: its placement in
// desktop coordinates (the normal rectangle is the window's own geometry
// while it is neither minimised nor maximised, else the geometry it comes
// back to), the screens of the desktop, visibility, the owner (the top-level
// window of its parent, when that has an access too), hiding, restoring,
// repainting and a queued close. A window keeps its access beside itself for
// as long as it lives.

#include <QPointer>
#include <QWidget>

#include "platform/windowing/WindowAccess.h"

namespace gui
{
class CWidgetWindowAccess : public platform::IWindowAccess
{
public:
    explicit CWidgetWindowAccess(QWidget* window);
    CWidgetWindowAccess(const CWidgetWindowAccess&) = delete;
    CWidgetWindowAccess& operator=(const CWidgetWindowAccess&) = delete;
    ~CWidgetWindowAccess() override;

    // The access made for the widget, or null.
    static CWidgetWindowAccess* FromWidget(const QWidget* widget);

    bool GetWindowPlacement(platform::WINDOWPLACEMENT& placement) const override;
    bool SetWindowPlacement(const platform::WINDOWPLACEMENT& placement) override;
    bool GetScreenName(std::wstring& name) const override;
    std::vector<platform::ScreenInfo> GetScreens() const override;
    platform::Rect GetDesktopRect() const override;
    bool IsWindowVisible() const override;
    platform::IWindowAccess* GetOwner() const override;
    void Hide() override;
    void Restore() override;
    void InvalidateAll() override;
    void PostClose() override;

    QWidget* GetWidget() const { return m_window; }

private:
    QPointer<QWidget> m_window;
};
}
