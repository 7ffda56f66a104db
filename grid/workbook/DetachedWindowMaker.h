#pragma once
// What the workbook frame asks of the top-level windows that hold its
// detached sheet views, and the maker that creates them. The window takes a
// view the frame created in it, places itself, keeps its position and
// stacking in the view's details, and while it is destroyed hands the view
// back to its owner frame (CZentryWorkbookFrame::ReattachView).

#include <string>

class QRect;
class QWidget;
class CZentryDetachedWnd;
class CZentryWorkbookFrame;
namespace gui
{
class CFrameWnd;
}

class IDetachedWindow
{
public:
    virtual ~IDetachedWindow() = default;
    // The window itself: views are created as its children, it is shown,
    // enabled and asked to close through it.
    virtual gui::CFrameWnd& GetFrameWnd() = 0;
    // The view becomes the window's view (a child it destroys with itself)
    // and is marked detached.
    virtual void TakeView(QWidget& view) = 0;
    virtual QWidget* GetView() const = 0;
    // Takes the view's stored position when it still lies on a screen, else
    // the rectangle (screen co-ordinates).
    virtual void PlaceWindow(const QRect& rectangle) = 0;
    // The window's placement, screen and the window above it go into the
    // view's details.
    virtual void StorePosition() = 0;
    // Puts the window back below the window that lay above it.
    virtual void RestoreZOrder() = 0;
    // The name of the view's sheet, which titles the window.
    virtual std::wstring GetSheetName() const = 0;
    // Destroys the window at once, without asking; the view goes back to the
    // owner frame as a tab.
    virtual void Destroy() = 0;
};

class IDetachedWindowMaker
{
public:
    virtual ~IDetachedWindowMaker() = default;
    // A new, not yet shown detached window owned by the frame (its icon set),
    // or null when none can be made.
    virtual IDetachedWindow* CreateDetachedWindow(CZentryWorkbookFrame& owner) = 0;
};

// What a detached window needs of the workbook frame it belongs to.
class IDetachedWndOwner
{
public:
    virtual ~IDetachedWndOwner() = default;
    // The frame as a window: the owner the detached window stays above, and
    // the command target that gets the commands the window and its view leave.
    virtual gui::CFrameWnd& GetOwnerFrameWindow() = 0;
    // The window goes: its view is shown again as a tab of the frame (its
    // details carried over) and the window leaves the frame's list.
    virtual void ReattachView(CZentryDetachedWnd& window) = 0;
};
