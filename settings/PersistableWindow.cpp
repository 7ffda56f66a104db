#include "settings/PersistableWindow.h"

#include <algorithm>
#include <vector>

#include "foundation/Crc32.h"
#include "platform/text/Text.h"
#include "platform/windowing/WindowAccess.h"
#include "settings/PersistableDetails.h"
#include "settings/WorkspaceManager.h"
#include "settings/WorkspaceServices.h"

namespace
{
// Every live persistable window, so that an owner window can be recognised
// as one. Window thread only.
std::vector<IPersistableWindow*>& LiveWindows()
{
    static std::vector<IPersistableWindow*> windows;
    return windows;
}

}

uint32_t ScreenNameCrc(const std::wstring& name)
{
    const std::string bytes = platform::ToUtf16LE(name);
    CCrc32 crc(0xFFFFFFFFu);
    crc.Update(bytes.data(), bytes.size());
    return ~crc.GetValue();
}

bool IsPlacementOnItsScreen(const platform::WINDOWPLACEMENT& placement, uint32_t screenCrc,
                            const platform::IWindowAccess& window)
{
    if (screenCrc != 0)
        for (const platform::ScreenInfo& screen : window.GetScreens())
            if (ScreenNameCrc(screen.name) == screenCrc)
                return RectsOverlap(placement, screen.rect);
    return IsRectOnDesktop(placement, &window);
}

namespace
{
// Content loads under way on the window thread.
int g_contentLoads = 0;
}

bool IPersistableWindow::GetSaveFavourite() noexcept { return g_contentLoads > 0; }

IPersistableWindow::CContentLoadScope::CContentLoadScope() noexcept { ++g_contentLoads; }

IPersistableWindow::CContentLoadScope::~CContentLoadScope() { --g_contentLoads; }

IPersistableWindow::IPersistableWindow()
{
    if (!platform::CreateGuid(m_identifier))
        m_identifier = platform::NewGuid();
    LiveWindows().push_back(this);
    if (IWorkspaceServices* services = GetWorkspaceServices())
        services->RegisterWindow(m_identifier, *this);
}

IPersistableWindow::~IPersistableWindow()
{
    if (IWorkspaceServices* services = GetWorkspaceServices())
        services->UnregisterWindow(m_identifier);
    auto& windows = LiveWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

void IPersistableWindow::SetIdentifier(const GUID& identifier)
{
    IWorkspaceServices* services = GetWorkspaceServices();
    if (services)
        services->UnregisterWindow(m_identifier);
    m_identifier = identifier;
    if (services)
        services->RegisterWindow(m_identifier, *this);
}

IPersistableWindow* IPersistableWindow::FromWindow(const platform::IWindowAccess* window)
{
    if (!window)
        return nullptr;
    for (IPersistableWindow* candidate : LiveWindows())
        if (candidate->GetPersistedWindow() == window)
            return candidate;
    return nullptr;
}

bool IPersistableWindow::IsLive(const IPersistableWindow* window)
{
    const auto& windows = LiveWindows();
    return window && std::find(windows.begin(), windows.end(), window) != windows.end();
}

IPersistableWindow::CClosingScope::CClosingScope(IPersistableWindow& window) noexcept
    : m_window(window), m_wasClosing(window.m_closing)
{
    m_window.m_closing = true;
}

IPersistableWindow::CClosingScope::~CClosingScope() { m_window.m_closing = m_wasClosing; }

void IPersistableWindow::Load(const CPersistableDetails& details)
{
    if (CanRestorePlacement())
        RestorePlacement(details);
}

void IPersistableWindow::Save(CPersistableDetails& details)
{
    if (platform::IWindowAccess* window = GetPersistedWindow())
    {
        platform::WINDOWPLACEMENT placement;
        if (window->GetWindowPlacement(placement))
            details.SetWindowPlacement(kWndPlaceKey, placement);
        std::wstring screen;
        if (window->GetScreenName(screen))
            details.SetDWord(kMonitorPlaceKey, ScreenNameCrc(screen));
        details.SetBool(kReopenWindowKey, window->IsWindowVisible() && !m_closing);
    }
    if (platform::IWindowAccess* handle = GetWindowHandle())
    {
        if (IPersistableWindow* owner = FromWindow(handle->GetOwner()))
            details.SetGuid(kOwnerKey, owner->GetIdentifier());
    }
    details.SetGuid(kIdentifierKey, m_identifier);
}

void IPersistableWindow::OnLoaded(const CPersistableDetails& details)
{
    if (details.GetValueSize(kIdentifierKey) != 16)
        return;
    GUID identifier = m_identifier;
    details.GetGuid(kIdentifierKey, identifier);
    SetIdentifier(identifier);
}

void IPersistableWindow::RestorePosition()
{
    if (IWorkspaceServices* services = GetWorkspaceServices())
        services->RestoreWindowPosition(*this, std::wstring());
}

bool IPersistableWindow::GetOwnerIdentifier(const CPersistableDetails& details, GUID& owner)
{
    if (details.GetValueSize(kOwnerKey) != 16)
        return false;
    return details.GetGuid(kOwnerKey, owner);
}

void IPersistableWindow::RestorePlacement(const CPersistableDetails& details)
{
    platform::IWindowAccess* window = GetPersistedWindow();
    if (!window)
        return;
    const bool frame = IsWorkbookFrame();
    if (details.GetValueSize(kWndPlaceKey) == static_cast<int32_t>(platform::kWindowPlacementSize))
    {
        platform::WINDOWPLACEMENT placement;
        details.GetWindowPlacement(kWndPlaceKey, placement);

        bool reopen = true;
        if (details.GetValueSize(kReopenWindowKey) == 1)
            details.GetBool(kReopenWindowKey, reopen);
        if (!frame)
        {
            if (!reopen)
                placement.showCmd = platform::SW_HIDE;
            else if (placement.showCmd == platform::SW_HIDE)
                placement.showCmd = platform::SW_SHOW;
        }

        uint32_t monitor = 0;
        if (details.GetValueSize(kMonitorPlaceKey) == 4)
            details.GetDWord(kMonitorPlaceKey, monitor);
        if (IsPlacementOnItsScreen(placement, monitor, *window))
            window->SetWindowPlacement(placement);
    }
    if (frame)
        window->InvalidateAll();
}

IPersistableWindow* FindSavedOwner(const std::wstring& windowName, const std::wstring& location)
{
    IWorkspaceServices* services = GetWorkspaceServices();
    return services ? services->FindSavedOwner(windowName, location) : nullptr;
}
