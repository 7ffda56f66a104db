#pragma once
// The top-level window that holds one sheet view taken out of its workbook's
// tab window. It belongs to its workbook frame (it stays above it and goes
// with it), takes part in the program's Ctrl+Tab order, offers the frame's
// commands and keyboard accelerators while its view has the focus, is titled
// after the view's sheet, and puts the view back into the frame's tabs when
// it is closed or minimised. It cannot be maximised. Where it stood, on which
// screen and below which window are kept in the view's detachable details,
// so detaching the view again (also after the workbook was reopened) puts
// the window back; the stacking order is the window marshaller's.
// Window thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <QKeySequence>

#include "app/shell/MwiMarshaller.h"
#include "app/shell/WorkbookFrame.h"
#include "app/shell/ZentryCtrlTabSupport.h"
#include "grid/views/ZentryGridView.h"
#include "grid/workbook/DetachedWindowMaker.h"
#include "platform/gui/DocView.h"
#include "platform/gui/WidgetWindowAccess.h"

class CZentryDetachableView;
class CZentryDetachedWnd;

// The maker the workbook frames use: a window of the frame's, ordered by the
// core module's marshaller, with the program's icon.
class CZentryDetachedWndMaker : public IDetachedWindowMaker
{
public:
    IDetachedWindow* CreateDetachedWindow(CZentryWorkbookFrame& owner) override;
};

class CZentryDetachedWnd : public CZentryCtrlTabSupport<gui::CFrameWnd>,
                           public CMwiTopLevelPopup,
                           public IDetachedWindow,
                           public IDetachedViewFrame,
                           public IGridViewFrame
{
public:
    static constexpr uint32_t kIconId = 128;
    // Accelerator tables by the view's kind and the workbook's mode.
    static constexpr uint32_t kGridTradingAccelerators = 248;
    static constexpr uint32_t kGridDesignAccelerators = 76;
    static constexpr uint32_t kWebAccelerators = 83;

    // An empty window of the owner's, ordered by the marshaller (may be
    // none; see ModuleMarshaller). Not shown yet; no view, no accelerators.
    CZentryDetachedWnd(IDetachedWndOwner& owner, CMwiMarshaller* marshaller);
    // The owner's frame gets the view back (after the window's place was
    // stored), then the window and the view go. A window that goes with its
    // owner frame (the frame destroyed first) gives nothing back.
    ~CZentryDetachedWnd() override;

    // The core module's marshaller, or null while no module runs.
    static CMwiMarshaller* ModuleMarshaller();

    // Icon 128 of the resource package, as big and small icon.
    void SetWindowIcon();
    // The view (made with this window as parent) becomes the window's view
    // and active view; the accelerators of its kind are loaded once; it is
    // marked detached; the window takes its title.
    void TakeView(QWidget* view);
    // Puts the window where the view's details say it stood, when that
    // still lies on its screen (or, without a known screen, on the
    // desktop); otherwise at the rectangle given (left, top, right, bottom
    // in desktop coordinates).
    void PlaceWindow(const platform::Rect& rect);
    // The view takes the window's placement and screen, and the id of the
    // window directly above this one (all zero when there is none).
    void StorePosition() override;
    // Puts the window back directly below the window whose id the view
    // keeps (restacking that one first when it is a detached window too),
    // or on top when it keeps none; never activates it.
    void RestoreZOrder() override;
    // The sheet the view shows: its name; empty for a view without one.
    std::wstring GetSheetName() const override;
    // The title: the sheet name, after "[channel] " for a view that follows
    // a link channel ("-" while it is in none).
    void UpdateFrameTitle() override;

    IDetachedWndOwner& GetOwner() const { return m_owner; }
    QWidget* GetView() const override { return m_view; }
    // The view's detachable details, or null.
    CZentryDetachableView* GetDetachableView() const;
    // True while the accelerator table of the mode is held.
    bool HasAccelerators(bool design) const { return !(design ? m_designKeys : m_tradingKeys).empty(); }
    // The mode the accelerators follow: design for a grid view or splitter
    // view whose workbook is in design mode.
    bool IsDesignMode() const;

    // IDetachedWindow: what the workbook frame asks of the window.
    gui::CFrameWnd& GetFrameWnd() override { return *this; }
    void TakeView(QWidget& view) override { TakeView(&view); }
    void PlaceWindow(const QRect& rectangle) override;
    // Destroyed at once, without asking; the view goes back to the owner.
    void Destroy() override { delete this; }

    // IDetachedViewFrame
    IWorkbookFrame* GetOwnerFrame() const override;
    // IGridViewFrame: the owner frame's id, click and menu; the title here.
    GUID GetWindowGuid() const override;
    void SetInClick(bool inClick) override;
    void AdaptMenu(int sheetKind) override;
    // CMwiTopLevelPopup
    void OnEnable(bool enable) override { setEnabled(enable); }
    bool IsDetachedWindow() const override { return true; }

    // The window's own commands and its view's, then the owner frame's.
    bool OnCmdMsg(uint32_t id, gui::CCmdUI* ui) override;

    platform::IWindowAccess& GetWindowAccess() { return m_access; }

protected:
    // Closing (also by minimising): the view is no longer detached and the
    // window leaves the marshaller's order; then the window goes.
    void OnClose(QCloseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using CKeyTable = std::vector<std::pair<QKeySequence, uint32_t>>;
    static CKeyTable LoadKeyTable(uint32_t id);
    // True when the key went to a command of the mode's table.
    bool TranslateAccelerator(const QKeyEvent& event);
    IGridViewFrame* GetOwnerViewFrame() const;
    // The owner frame, or null once it is going.
    gui::CFrameWnd* GetLiveOwnerFrame() const;
    void RestoreZOrder(int depth);

    IDetachedWndOwner& m_owner;
    // The owner's window; while the owner is being destroyed (its children
    // go from its QWidget part) it is no frame any more.
    QPointer<QWidget> m_ownerWindow;
    CMwiMarshaller* m_marshaller;
    QPointer<QWidget> m_view;
    CKeyTable m_tradingKeys;
    CKeyTable m_designKeys;
    gui::CWidgetWindowAccess m_access;
    // Set once the close stored the place (the marshaller's order loses the
    // window as it closes).
    bool m_positionStored = false;
};
