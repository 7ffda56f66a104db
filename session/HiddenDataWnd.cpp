#include "session/HiddenDataWnd.h"

#include "session/ClientPackageStorage.h"
#include "session/ConnectionsStatus.h"
#include "session/OrdoCollection.h"
#include "session/OrdoSession.h"
#include "session/ZentryInternalNotification.h"

CHiddenDataWnd::CHiddenDataWnd(CMsgObserver& observer, platform::IWindowThreadLoop& loop,
                               platform::IClockChangeSource& clockChanges,
                               const Zentry::ServerConnection::CConnectionsStatus& status,
                               Zentry::ServerConnection::COrdoCollection& sessions)
    : m_observer(observer), m_clockChanges(clockChanges), m_status(status), m_sessions(sessions),
      m_window(loop, {kPackagesArrived, kCallbacksDue, platform::WM_TIMECHANGE},
               [this](uint32_t message) { OnMessage(message); })
{
}

CHiddenDataWnd::~CHiddenDataWnd()
{
    if (m_watchingClock)
        m_clockChanges.Stop();
    m_window.Close();
}

bool CHiddenDataWnd::Create()
{
    if (!m_watchingClock)
        m_watchingClock = m_clockChanges.Start([this] { PostMessage(platform::WM_TIMECHANGE); });
    return m_watchingClock;
}

bool CHiddenDataWnd::PostMessage(uint32_t message)
{
    return m_window.PostMessage(message);
}

void CHiddenDataWnd::SendSettingChange(uint32_t flag, const wchar_t* section)
{
    m_observer.OnSettingChange(flag, section);
}

void CHiddenDataWnd::OnMessage(uint32_t message)
{
    try
    {
        switch (message)
        {
        case kPackagesArrived:
            m_observer.OnPackagesArrived();
            break;
        case kCallbacksDue:
            m_observer.OnCallbacksDue();
            break;
        case platform::WM_TIMECHANGE:
            OnTimeChange();
            break;
        default:
            break;
        }
    }
    catch (...)
    {
        // The packages or callbacks after the one that threw are still
        // queued and no further post may come: wake the window again so they
        // are not left behind, and let the failure go on to the loop.
        if (message != platform::WM_TIMECHANGE)
            m_window.PostMessage(message);
        throw;
    }
}

void CHiddenDataWnd::OnTimeChange()
{
    if (m_status.GetConnectedCount() == 0)
        return;
    for (const auto& [connector, session] : m_sessions.GetSessions())
        session->GetPackageStore().StorePackage(CorePackageTypes::AdoptPackage(new CZentryInternalNotification(
            static_cast<uint32_t>(connector), CZentryInternalNotification::TimeChanged)));
}
