#include "grid/workbook/ZentryDetachedWnd.h"
#include "grid/workbook/WatchListSheet.h"
#include "grid/workbook/WatchListSheetView.h"

#include <algorithm>
#include <stdexcept>

#include <QCloseEvent>
#include <QKeyEvent>

#include "app/shell/ModuleServices.h"
#include "grid/views/DynamicInstLink.h"
#include "grid/views/ZentryDetachableView.h"
#include "grid/views/ZentrySplitterView.h"
#include "grid/views/ZentryWebView.h"
#include "grid/workbook/GridSheet.h"
#include "grid/workbook/SheetTabView.h"
#include "grid/workbook/SplitterSheet.h"
#include "grid/workbook/WebSheet.h"
#include "grid/workbook/ZentryWorkbookFrame.h"
#include "platform/gui/OwnerWindow.h"
#include "platform/files/ResourcePackage.h"
#include "platform/gui/QtText.h"
#include "platform/gui/Resources.h"
#include "platform/windowing/Window.h"
#include "settings/PersistableWindow.h"

namespace
{
// How deep restacking follows detached windows that lie below detached
// windows; a chain that loops stops here.
constexpr int kMostRestackDepth = 32;
}

CZentryDetachedWnd::CZentryDetachedWnd(IDetachedWndOwner& owner, CMwiMarshaller* marshaller)
    : CZentryCtrlTabSupport<gui::CFrameWnd>(marshaller, &owner.GetOwnerFrameWindow()),
      CMwiTopLevelPopup(marshaller, this), m_owner(owner), m_ownerWindow(&owner.GetOwnerFrameWindow()),
      m_marshaller(marshaller), m_access(this)
{
    // A window of its own that stays with its owner: caption, system menu,
    // sizing frame and a minimise box, which puts the view back; no
    // maximise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    gui::KeepOwnerFromWindowManager(*this);
}

IDetachedWindow* CZentryDetachedWndMaker::CreateDetachedWindow(CZentryWorkbookFrame& owner)
{
    auto* window = new CZentryDetachedWnd(owner, CZentryDetachedWnd::ModuleMarshaller());
    window->SetWindowIcon();
    return window;
}

void CZentryDetachedWnd::PlaceWindow(const QRect& rectangle)
{
    PlaceWindow(platform::Rect{rectangle.left(), rectangle.top(), rectangle.left() + rectangle.width(),
                               rectangle.top() + rectangle.height()});
}

CZentryDetachedWnd::~CZentryDetachedWnd()
{
    if (GetLiveOwnerFrame())
    {
        if (!m_positionStored)
            StorePosition();
        m_owner.ReattachView(*this);
    }
    SetActiveView(nullptr);
}

CMwiMarshaller* CZentryDetachedWnd::ModuleMarshaller()
{
    try
    {
        return CModuleServices::Instance().windowMarshaller;
    }
    catch (const std::logic_error&)
    {
        return nullptr;
    }
}

void CZentryDetachedWnd::SetWindowIcon()
{
    const QIcon icon = gui::LoadIconResource(kIconId);
    if (!icon.isNull())
        setWindowIcon(icon);
}

CZentryDetachedWnd::CKeyTable CZentryDetachedWnd::LoadKeyTable(uint32_t id)
{
    CKeyTable table;
    const auto package = platform::GetResourcePackage();
    if (const auto* entries = package ? package->FindAccelerators(id) : nullptr)
        for (const platform::AcceleratorResource& entry : *entries)
        {
            const QKeySequence keys(gui::ToQString(entry.keys));
            if (!keys.isEmpty())
                table.emplace_back(keys, entry.command);
        }
    return table;
}

void CZentryDetachedWnd::TakeView(QWidget* view)
{
    m_view = view;
    setCentralWidget(view);
    // Grid views are table widgets that route their own commands; the
    // framework's active view is kept for the views that are framework views.
    SetActiveView(dynamic_cast<gui::CView*>(view));
    uint32_t trading = 0;
    uint32_t design = 0;
    if (dynamic_cast<CZentryGridView*>(view) || dynamic_cast<CZentrySplitterView*>(view))
    {
        trading = kGridTradingAccelerators;
        design = kGridDesignAccelerators;
    }
    else if (dynamic_cast<CZentryWebView*>(view))
        trading = design = kWebAccelerators;
    else if (AsWatchListView(view))
    {
        // Watch lists take the grid views' keys.
        trading = kGridTradingAccelerators;
        design = kGridDesignAccelerators;
    }
    if (trading != 0 && m_tradingKeys.empty())
        m_tradingKeys = LoadKeyTable(trading);
    if (design != 0 && m_designKeys.empty())
        m_designKeys = LoadKeyTable(design);
    if (CZentryDetachableView* detachable = GetDetachableView())
        detachable->SetDetached(true);
    UpdateFrameTitle();
}

CZentryDetachableView* CZentryDetachedWnd::GetDetachableView() const
{
    return dynamic_cast<CZentryDetachableView*>(m_view.data());
}

void CZentryDetachedWnd::PlaceWindow(const platform::Rect& rect)
{
    const CZentryDetachableView* view = GetDetachableView();
    if (!view)
        return;
    platform::Rect place = rect;
    if (view->IsPositionSet() &&
        IsPlacementOnItsScreen(view->GetWindowPlacement(), view->GetMonitor(), m_access))
        place = view->GetWindowPlacement().rcNormalPosition;
    if (platform::IsWindowRect(place))
        setGeometry(place.left, place.top, place.right - place.left, place.bottom - place.top);
    // A grid view shows the rows and columns it was scrolled to, in the
    // window's new size.
    if (auto* grid = dynamic_cast<CZentryGridView*>(m_view.data()))
        grid->UpdateScrollbars();
}

void CZentryDetachedWnd::StorePosition()
{
    CZentryDetachableView* view = GetDetachableView();
    if (!view)
        return;
    platform::WINDOWPLACEMENT placement;
    if (m_access.GetWindowPlacement(placement))
        view->SetWindowPlacement(placement);
    std::wstring screen;
    view->SetMonitor(m_access.GetScreenName(screen) ? ScreenNameCrc(screen) : 0);
    view->SetPositionSet(true);

    // The window directly above this one that can be found again: a
    // persistable window by its id, a detached window by its view's id.
    GUID above{};
    if (m_marshaller)
    {
        const std::vector<QWidget*> windows = m_marshaller->GetStackingOrder();
        auto self = std::find(windows.begin(), windows.end(), this);
        while (self != windows.begin())
        {
            QWidget* window = *--self;
            if (!window->isVisible())
                continue;
            if (const auto* persistable = dynamic_cast<const IPersistableWindow*>(window))
            {
                above = persistable->GetIdentifier();
                break;
            }
            const auto* detached = dynamic_cast<const CZentryDetachedWnd*>(window);
            if (const CZentryDetachableView* other = detached ? detached->GetDetachableView() : nullptr)
            {
                above = other->GetUniqueId();
                break;
            }
        }
    }
    view->SetPrevWindowId(above);
}

void CZentryDetachedWnd::RestoreZOrder() { RestoreZOrder(0); }

void CZentryDetachedWnd::RestoreZOrder(int depth)
{
    const CZentryDetachableView* view = GetDetachableView();
    if (!view)
        return;
    if (view->GetPrevWindowId() == GUID{})
    {
        if (m_marshaller)
            m_marshaller->BringToTop(this);
        else
            raise();
        return;
    }
    if (!m_marshaller)
        return;
    for (QWidget* window : m_marshaller->GetStackingOrder())
    {
        if (window == this || !window->isVisible())
            continue;
        bool anchor = false;
        if (const auto* persistable = dynamic_cast<const IPersistableWindow*>(window))
            anchor = persistable->GetIdentifier() == view->GetPrevWindowId();
        else if (auto* detached = dynamic_cast<CZentryDetachedWnd*>(window))
        {
            const CZentryDetachableView* other = detached->GetDetachableView();
            anchor = other && other->GetUniqueId() == view->GetPrevWindowId();
            if (anchor && depth < kMostRestackDepth)
                detached->RestoreZOrder(depth + 1);
        }
        if (anchor)
        {
            m_marshaller->PlaceBelow(this, window);
            return;
        }
    }
}

std::wstring CZentryDetachedWnd::GetSheetName() const
{
    const CBaseSheet* sheet = nullptr;
    if (const auto* grid = dynamic_cast<const CZentryGridView*>(m_view.data()))
        sheet = grid->GetSheet();
    else if (const auto* web = dynamic_cast<const CZentryWebView*>(m_view.data()))
        sheet = web->GetWebSheet();
    else if (const auto* splitter = dynamic_cast<const CZentrySplitterView*>(m_view.data()))
        sheet = splitter->GetSheet();
    else if (const IWatchListSheetView* watchList = AsWatchListView(m_view.data()))
        sheet = watchList->GetWatchListSheet();
    return sheet ? sheet->GetName() : std::wstring();
}

void CZentryDetachedWnd::UpdateFrameTitle()
{
    std::wstring title = GetSheetName();
    if (const auto* link = dynamic_cast<const CDynamicInstLink*>(m_view.data()))
        title = L"[" + LinkChannelToString(link->GetChannel()) + L"] " + title;
    setWindowTitle(gui::ToQString(title));
}

bool CZentryDetachedWnd::IsDesignMode() const
{
    if (const auto* grid = dynamic_cast<const CZentryGridView*>(m_view.data()))
        return grid->IsDesignMode();
    if (const auto* splitter = dynamic_cast<const CZentrySplitterView*>(m_view.data()))
        return IsSheetViewInDesignMode(*splitter);
    return false;
}

gui::CFrameWnd* CZentryDetachedWnd::GetLiveOwnerFrame() const
{
    return dynamic_cast<gui::CFrameWnd*>(m_ownerWindow.data());
}

IWorkbookFrame* CZentryDetachedWnd::GetOwnerFrame() const
{
    return dynamic_cast<IWorkbookFrame*>(GetLiveOwnerFrame());
}

IGridViewFrame* CZentryDetachedWnd::GetOwnerViewFrame() const
{
    return dynamic_cast<IGridViewFrame*>(GetLiveOwnerFrame());
}

GUID CZentryDetachedWnd::GetWindowGuid() const
{
    const IGridViewFrame* owner = GetOwnerViewFrame();
    return owner ? owner->GetWindowGuid() : GUID{};
}

void CZentryDetachedWnd::SetInClick(bool inClick)
{
    if (IGridViewFrame* owner = GetOwnerViewFrame())
        owner->SetInClick(inClick);
}

void CZentryDetachedWnd::AdaptMenu(int sheetKind)
{
    if (IGridViewFrame* owner = GetOwnerViewFrame())
        owner->AdaptMenu(sheetKind);
}

bool CZentryDetachedWnd::OnCmdMsg(uint32_t id, gui::CCmdUI* ui)
{
    if (auto* target = dynamic_cast<gui::CCmdTarget*>(m_view.data()); target && target->OnCmdMsg(id, ui))
        return true;
    if (gui::CCmdTarget::OnCmdMsg(id, ui))
        return true;
    gui::CFrameWnd* owner = GetLiveOwnerFrame();
    return owner && owner->OnCmdMsg(id, ui);
}

void CZentryDetachedWnd::closeEvent(QCloseEvent* event)
{
    // The place is taken while the window still holds its place in the
    // marshaller's order, which the close ends.
    StorePosition();
    m_positionStored = true;
    CZentryCtrlTabSupport<gui::CFrameWnd>::closeEvent(event);
    if (!event->isAccepted())
        m_positionStored = false;
}

void CZentryDetachedWnd::OnClose(QCloseEvent* event)
{
    if (CZentryDetachableView* view = GetDetachableView())
        view->SetDetached(false);
    CZentryCtrlTabSupport<gui::CFrameWnd>::OnClose(event);
}

void CZentryDetachedWnd::changeEvent(QEvent* event)
{
    CZentryCtrlTabSupport<gui::CFrameWnd>::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (windowState() & Qt::WindowMaximized)
        setWindowState(windowState() & ~Qt::WindowMaximized);
    else if (windowState() & Qt::WindowMinimized)
        // Minimising is how the view goes back into the tabs.
        QMetaObject::invokeMethod(this, "close", Qt::QueuedConnection);
}

bool CZentryDetachedWnd::TranslateAccelerator(const QKeyEvent& event)
{
    const CKeyTable& table = IsDesignMode() ? m_designKeys : m_tradingKeys;
    if (table.empty())
        return false;
    const QKeySequence pressed(QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, Qt::Key(event.key())));
    for (const auto& [keys, command] : table)
        if (keys.matches(pressed) == QKeySequence::ExactMatch)
        {
            RouteCommand(command);
            return true;
        }
    return false;
}

bool CZentryDetachedWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && TranslateAccelerator(*static_cast<QKeyEvent*>(event)))
            return true;
    }
    return CZentryCtrlTabSupport<gui::CFrameWnd>::eventFilter(watched, event);
}
