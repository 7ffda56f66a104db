#include "app/shell/MwiMarshaller.h"

#include <algorithm>
#include <vector>

#include <QApplication>

#include "app/shell/MwiApplicationFrame.h"
#include "app/shell/TopLevelAndFlashWindowDlgBase.h"
#include "app/shell/ZentryGuiEnvironment.h"
#include "platform/windowing/Keyboard.h"
#include "platform/windowing/Prompter.h"
#include "platform/gui/QtText.h"
#include "platform/gui/OwnerWindow.h"
#include "settings/PersistenceWarning.h"
#include "platform/gui/WinApp.h"

namespace
{
bool g_cycling = false;
bool g_leaving = false;

void ShowCloseError(QWidget* owner, const std::wstring& text)
{
    platform::MessageBox(text, GetApplicationTitle(), platform::MB_OK | platform::MB_ICONERROR, owner);
}
}

bool IsControlKeyDown() { return (platform::GetKeyState(platform::VK_CONTROL) & 0xF0) != 0; }
bool IsShiftKeyDown() { return (platform::GetKeyState(platform::VK_SHIFT) & 0xF0) != 0; }

void EnableMainWindow(bool enable)
{
    CZentryGuiEnvironment* environment = CZentryGuiEnvironment::Get();
    if (!environment || !environment->ControlsOwnerWindow())
        return;
    if (QWidget* owner = environment->GetOwnerWindow())
        owner->setEnabled(enable);
}

std::wstring GetPopupTitle(const CMwiTopLevelPopup& popup)
{
    QWidget* window = popup.GetPopupWindow();
    return window ? gui::FromQString(window->windowTitle()) : L"another window";
}

bool IsCyclableWindow(const QWidget* window)
{
    return window && window->isVisible() && !window->isMinimized();
}

bool IsPopupEnabled(const CMwiTopLevelPopup& popup)
{
    QWidget* window = popup.GetPopupWindow();
    return !window || window->isEnabled();
}

CMwiMarshaller::CMwiMarshaller(IMwiModule* module) : m_application(gui::CWinApp::Get()), m_module(module) {}

CMwiMarshaller::~CMwiMarshaller()
{
    m_frames.clear();
    m_popups.clear();
    m_order.clear();
}

bool CMwiMarshaller::IsCycling() noexcept { return g_cycling; }
bool CMwiMarshaller::IsLeaving() noexcept { return g_leaving; }
void CMwiMarshaller::ClearLeaving() noexcept { g_leaving = false; }

CMwiMarshaller::COrder::iterator CMwiMarshaller::Find(QWidget* window)
{
    return std::find_if(m_order.begin(), m_order.end(), [window](const QPointer<QWidget>& held) {
        return window && held.data() == window;
    });
}

void CMwiMarshaller::MoveToFront(QWidget* window)
{
    if (auto it = Find(window); it != m_order.end())
        m_order.erase(it);
    m_order.push_front(window);
}

void CMwiMarshaller::OnWindowActivated(QWidget* window)
{
    // A cycle whose Ctrl key-up never came (released over another program,
    // say) ends at the next activation with Ctrl up.
    if (g_cycling && !IsControlKeyDown())
    {
        m_lastActivated = window;
        EndCycle();
        return;
    }
    if (!g_cycling && !g_leaving)
        MoveToFront(window);
    m_lastActivated = window;
}

void CMwiMarshaller::CycleWindows(QWidget* start)
{
    if (IsControlKeyDown())
        g_cycling = true;
    if (Find(start) == m_order.end())
        return;
    const long count = static_cast<long>(m_order.size());
    QWidget* found = nullptr;
    if (!IsShiftKeyDown())
    {
        const long from = Find(start) - m_order.begin();
        for (long i = from + 1; i < count && !found; ++i)
            if (IsCyclableWindow(m_order[i]))
                found = m_order[i];
        for (long i = 0; i <= from && !found; ++i)
            if (IsCyclableWindow(m_order[i]))
                found = m_order[i];
    }
    else
    {
        long from = count - 1;
        while (from >= 0 && m_order[from].data() != start)
            --from;
        for (long i = from - 1; i >= 0 && !found; --i)
            if (IsCyclableWindow(m_order[i]))
                found = m_order[i];
        for (long i = count - 1; i >= from && !found; --i)
            if (IsCyclableWindow(m_order[i]))
                found = m_order[i];
    }
    if (found)
    {
        found->activateWindow();
        found->setFocus(Qt::TabFocusReason);
    }
}

void CMwiMarshaller::EndCycle()
{
    if (QWidget* last = m_lastActivated)
        MoveToFront(last);
    g_cycling = false;
}

void CMwiMarshaller::RemoveWindow(QWidget* window)
{
    g_leaving = true;
    if (auto it = Find(window); it != m_order.end())
        m_order.erase(it);
}

void CMwiMarshaller::ActivateFrontWindow()
{
    for (const QPointer<QWidget>& window : m_order)
        if (IsCyclableWindow(window))
        {
            window->activateWindow();
            window->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void CMwiMarshaller::AddFrame(CMwiApplicationFrame* frame)
{
    m_frames.insert(frame);
    m_order.push_front(frame);
}

void CMwiMarshaller::AddPopup(CMwiTopLevelPopup* popup)
{
    m_popups.insert(popup);
    m_order.push_front(popup->GetPopupWindow());
}

void CMwiMarshaller::RemovePopup(CMwiTopLevelPopup* popup) { m_popups.erase(popup); }

bool CMwiMarshaller::HasFrame(const CMwiApplicationFrame* frame) const
{
    return m_frames.count(const_cast<CMwiApplicationFrame*>(frame)) != 0;
}

bool CMwiMarshaller::HasPopup(const CMwiTopLevelPopup* popup) const
{
    return m_popups.count(const_cast<CMwiTopLevelPopup*>(popup)) != 0;
}

QWidget* CMwiMarshaller::GetMainWindow() const
{
    return m_application ? m_application->GetMainWnd() : m_ownMainWindow.data();
}

void CMwiMarshaller::SetMainWindow(QWidget* window)
{
    if (m_application)
        m_application->SetMainWnd(window);
    else
        m_ownMainWindow = window;
}

void CMwiMarshaller::MakeMainFrame(CMwiApplicationFrame* frame)
{
    if (HasFrame(frame))
        SetMainWindow(frame);
}

void CMwiMarshaller::NotifyPopupsOfActivation(CMwiApplicationFrame*, bool active)
{
    for (CMwiTopLevelPopup* popup : std::vector<CMwiTopLevelPopup*>(m_popups.begin(), m_popups.end()))
        if (!HasPopup(popup))
            continue;
        else if (auto* onTop = dynamic_cast<CTopLevelAndFlashWindowDlgBase*>(popup))
            onTop->OnMarshallerActivate(active);
}

bool CMwiMarshaller::CanClosePopups(QWidget* owner)
{
    for (CMwiTopLevelPopup* popup : m_popups)
        if (!IsPopupEnabled(*popup))
        {
            ShowCloseError(owner, L"You must close the '" + GetPopupTitle(*popup) +
                                      L"' window before you can close this application.");
            return false;
        }
    return true;
}

bool CMwiMarshaller::CanCloseFrames(QWidget* owner)
{
    for (CMwiApplicationFrame* frame : m_frames)
        if (!frame->isEnabled())
        {
            ShowCloseError(owner, L"You must close the dialog box over the window\n'" +
                                      gui::FromQString(frame->windowTitle()) +
                                      L"' before you can close this application.");
            return false;
        }
    return true;
}

void CMwiMarshaller::CloseAllPopups()
{
    // The walk starts again from the beginning whenever a close changed the
    // set, since the set may have lost more than that pop-up: a pop-up that
    // refused is then asked again. Every new walk follows a change, so the
    // walks end once the pop-ups left all refuse.
    bool again = true;
    while (again)
    {
        again = false;
        for (CMwiTopLevelPopup* popup : std::vector<CMwiTopLevelPopup*>(m_popups.begin(), m_popups.end()))
        {
            if (!HasPopup(popup) || popup->IsDetachedWindow())
                continue;
            QWidget* window = popup->GetPopupWindow();
            if (!window)
                continue;
            const size_t before = m_popups.size();
            window->close();
            if (m_popups.size() != before)
            {
                again = true;
                break;
            }
        }
    }
}

void CMwiMarshaller::LeaveFrameSet(CMwiApplicationFrame* frame)
{
    const bool wasMain = GetMainWindow() == frame;
    m_frames.erase(frame);
    if (wasMain && !m_frames.empty())
        SetMainWindow(*m_frames.begin());
    if (auto it = Find(frame); it != m_order.end())
        m_order.erase(it);
}

bool CMwiMarshaller::UnregisterClosingFrame(CMwiApplicationFrame* frame, bool replaced)
{
    if (!HasFrame(frame))
        return true;
    if (m_frames.size() == 1 && !replaced)
    {
        if (!CanClosePopups(frame))
            return false;
        CloseAllPopups();
        m_order.clear();
    }
    LeaveFrameSet(frame);
    return true;
}

void CMwiMarshaller::ReleasePopupsOwnedBy(QWidget* owner)
{
    if (!owner)
        return;
    for (CMwiTopLevelPopup* popup : std::vector<CMwiTopLevelPopup*>(m_popups.begin(), m_popups.end()))
    {
        QWidget* window = popup->GetPopupWindow();
        if (!window || popup->IsDetachedWindow() || window->parentWidget() != owner)
            continue;
        gui::SetOwnerInPlace(*window, nullptr);
        m_released.emplace_back(window);
    }
}

void CMwiMarshaller::HandReleasedPopupsTo(QWidget* owner)
{
    std::vector<QPointer<QWidget>> released;
    released.swap(m_released);
    if (!owner)
        return;
    for (const QPointer<QWidget>& window : released)
        if (window && !window->parentWidget())
            gui::SetOwnerInPlace(*window, owner);
}

bool CMwiMarshaller::OnFrameDestroyed(CMwiApplicationFrame* frame, bool force)
{
    if (!HasFrame(frame))
        return true;
    if (m_frames.size() == 1)
    {
        if (CanClosePopups(frame))
        {
            CloseAllPopups();
            m_order.clear();
        }
        else if (!force)
            return false;
    }
    LeaveFrameSet(frame);
    return true;
}

bool CMwiMarshaller::CloseAllFrames()
{
    QWidget* owner = GetMainWindow();
    if (!CanClosePopups(owner) || !CanCloseFrames(owner))
        return false;
    for (CMwiApplicationFrame* frame : std::vector<CMwiApplicationFrame*>(m_frames.begin(), m_frames.end()))
    {
        if (!HasFrame(frame))
            continue;
        const size_t before = m_frames.size();
        frame->close();
        if (m_frames.size() == before)
            break;
    }
    if (!m_frames.empty())
        return false;
    SetMainWindow(nullptr);
    m_frames.clear();
    return true;
}

std::vector<gui::CFrameWnd*> CMwiMarshaller::GetApplicationFrames() const
{
    return std::vector<gui::CFrameWnd*>(m_frames.begin(), m_frames.end());
}

std::vector<QWidget*> CMwiMarshaller::GetStackingOrder() const
{
    std::vector<QWidget*> windows;
    for (const QPointer<QWidget>& window : m_order)
        if (window && window->isWindow())
            windows.push_back(window.data());
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (std::find(windows.begin(), windows.end(), widget) == windows.end())
            windows.push_back(widget);
    return windows;
}

void CMwiMarshaller::BringToTop(QWidget* window)
{
    if (!window)
        return;
    MoveToFront(window);
    window->raise();
}

void CMwiMarshaller::PlaceBelow(QWidget* window, QWidget* anchor)
{
    if (!window || !anchor || window == anchor)
        return;
    if (auto it = Find(window); it != m_order.end())
        m_order.erase(it);
    auto at = Find(anchor);
    if (at == m_order.end())
        at = m_order.insert(m_order.end(), anchor);
    const auto placed = m_order.insert(std::next(at), window);
    window->raise();
    for (auto above = placed; above != m_order.begin();)
    {
        --above;
        if (*above && (*above)->isVisible())
            (*above)->raise();
    }
}

std::deque<QWidget*> CMwiMarshaller::GetActivationOrder() const
{
    std::deque<QWidget*> order;
    for (const QPointer<QWidget>& window : m_order)
        order.push_back(window.data());
    return order;
}

CMwiTopLevelPopup::CMwiTopLevelPopup(CMwiMarshaller* marshaller, QWidget* window)
    : m_marshaller(marshaller), m_window(window)
{
    if (m_marshaller)
        m_marshaller->AddPopup(this);
}

CMwiTopLevelPopup::~CMwiTopLevelPopup()
{
    if (!m_marshaller)
        return;
    m_marshaller->RemovePopup(this);
    m_marshaller->ActivateFrontWindow();
    CMwiMarshaller::ClearLeaving();
}

void CMwiTopLevelPopup::ActivateNextWindow()
{
    if (m_marshaller)
        m_marshaller->CycleWindows(m_window);
}

void CMwiTopLevelPopup::AttachTo(CMwiMarshaller* marshaller)
{
    if (marshaller == m_marshaller)
        return;
    if (m_marshaller)
        m_marshaller->RemovePopup(this);
    m_marshaller = marshaller;
    if (m_marshaller)
        m_marshaller->AddPopup(this);
}

bool CMwiMarshaller::CheckPriceCommand(const CClientTradingDB&, const CZQRecord&,
                                       const Zentry::ServerConnection::COrdoCollection&, int32_t, int32_t,
                                       QWidget*) const
{
    return true;
}
