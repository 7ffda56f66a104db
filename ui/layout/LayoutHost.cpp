#include "ui/layout/LayoutHost.h"

#include <algorithm>

namespace Layout
{
namespace
{
constexpr unsigned kRedrawAll =
    platform::RDW_INVALIDATE | platform::RDW_ERASE | platform::RDW_UPDATENOW | platform::RDW_FRAME;

uint32_t AddPixels(uint32_t size, int pixels)
{
    const int64_t sum = static_cast<int64_t>(size) + pixels;
    return sum < 0 ? 0 : sum > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(sum);
}
}

void CLayoutHost::SetLayout(const CObjectPtr& root, platform::IWindow* window)
{
    m_root = root;
    m_window = window;
    if (m_window)
        m_context.InitFromWindow(m_window);
    Remeasure();
}

void CLayoutHost::SetContext(const CLayoutContext& context)
{
    m_context = context;
    Remeasure();
}

void CLayoutHost::Remeasure()
{
    if (!m_root)
        return;
    m_root->Measure(m_context);
    UpdateSizeLimits();
}

void CLayoutHost::SetMinimumSize(uint32_t width, uint32_t height)
{
    m_minimumClientWidth = width;
    m_minimumClientHeight = height;
    if (m_root)
        UpdateSizeLimits();
}

void CLayoutHost::Refresh()
{
    if (m_window && m_root)
        UpdateSizeLimits();
}

void CLayoutHost::UpdateSizeLimits()
{
    const CConstraint horizontal = m_root->GetHorizontal(m_context);
    const CConstraint vertical = m_root->GetVertical(m_context);
    m_minimumWindowWidth = std::max(horizontal.minimum, m_minimumClientWidth);
    m_minimumWindowHeight = std::max(m_root->GetMinimumHeight(m_context, m_minimumWindowWidth), m_minimumClientHeight);
    m_menuWrap = false;
    if (m_window)
    {
        const platform::IWindowMetricsSource& metrics = platform::GetWindowMetrics();
        const bool hasMenu = m_window->HasMenu();
        bool dragFull = false;
        m_menuWrap = hasMenu && (!metrics.GetDragFullWindows(dragFull) || dragFull);
        // A menu bar that may wrap is left out here and added by
        // GetMinMaxInfo at its current height.
        platform::Rect frame;
        if (!m_window->AdjustWindowRect(frame, hasMenu && !m_menuWrap))
            frame = {};
        int frameWidth = frame.Width();
        int frameHeight = frame.Height();
        const uint32_t style = m_window->GetStyle();
        if (style & platform::WS_VSCROLL)
            frameWidth += metrics.GetVerticalScrollBarWidth();
        if (style & platform::WS_HSCROLL)
            frameHeight += metrics.GetHorizontalScrollBarHeight();
        m_minimumWindowWidth = AddPixels(m_minimumWindowWidth, frameWidth);
        m_minimumWindowHeight = AddPixels(m_minimumWindowHeight, frameHeight);
    }
    m_maximumWindowWidth = std::max(m_minimumWindowWidth, horizontal.maximum);
    m_maximumWindowHeight = std::max(m_minimumWindowHeight, vertical.maximum);
    if (m_window)
        EnforceSize();
}

void CLayoutHost::GetMinMaxInfo(platform::MinMaxInfo& info) const
{
    if (!m_root)
        return;
    info.ptMinTrackSize.x = static_cast<int>(m_minimumWindowWidth);
    info.ptMinTrackSize.y = static_cast<int>(m_minimumWindowHeight);
    int menuHeight = 0;
    if (m_menuWrap && m_window && m_window->GetMenuBarHeight(menuHeight))
        info.ptMinTrackSize.y += menuHeight + platform::GetWindowMetrics().GetBorderHeight();
    // "No maximum" reads as -1 and leaves the system's limits.
    if (static_cast<int>(m_maximumWindowWidth) > 0)
        info.ptMaxTrackSize.x = static_cast<int>(m_maximumWindowWidth);
    if (static_cast<int>(m_maximumWindowHeight) > 0)
        info.ptMaxTrackSize.y = static_cast<int>(m_maximumWindowHeight);
    if (info.ptMaxSize.x > info.ptMaxTrackSize.x)
        info.ptMaxSize.x = info.ptMaxTrackSize.x;
    else if (info.ptMaxSize.x < info.ptMinTrackSize.x)
        info.ptMaxSize.x = info.ptMinTrackSize.x;
    if (info.ptMaxSize.y > info.ptMaxTrackSize.y)
        info.ptMaxSize.y = info.ptMaxTrackSize.y;
    else if (info.ptMaxSize.y < info.ptMinTrackSize.y)
        info.ptMaxSize.y = info.ptMinTrackSize.y;
}

void CLayoutHost::EnforceSize()
{
    platform::Rect rect;
    if (!m_window->GetWindowRect(rect))
        return;
    const platform::Size largest = platform::GetWindowMetrics().GetMaximumTrackSize();
    platform::MinMaxInfo info;
    info.ptMaxSize = info.ptMaxTrackSize = {largest.cx, largest.cy};
    GetMinMaxInfo(info);
    const int width = rect.Width();
    const int height = rect.Height();
    const int allowedWidth =
        std::clamp(width, info.ptMinTrackSize.x, std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x));
    const int allowedHeight =
        std::clamp(height, info.ptMinTrackSize.y, std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y));
    if (allowedWidth != width || allowedHeight != height)
    {
        // The window is given the nearest size its limits allow (the window
        // system does not apply reported limits to a move made by the program).
        m_window->MoveWindow(rect.left, rect.top, allowedWidth, allowedHeight, true);
    }
}

void CLayoutHost::PlaceAt(int x, int y, uint32_t width, uint32_t height)
{
    if (!m_root)
        return;
    m_root->Place(m_context, x, y, width, height);
    if (m_context.repositionMode == CLayoutContext::RedrawAfterPlace)
    {
        if (m_window)
            m_window->RedrawWindow(kRedrawAll);
        m_root->Redraw(kRedrawAll);
    }
}

void CLayoutHost::PlaceInClient()
{
    platform::Rect client;
    if (!m_window || !m_window->GetClientRect(client))
        return;
    PlaceAt(client.left, client.top, static_cast<uint32_t>(std::max(client.Width(), 0)),
            static_cast<uint32_t>(std::max(client.Height(), 0)));
}

void CLayoutHost::Redraw(unsigned flags)
{
    if (m_window)
        m_window->RedrawWindow(flags);
    if (m_root)
        m_root->Redraw(flags);
}
}
