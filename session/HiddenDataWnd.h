#pragma once
// The hidden data window: the object on the window-thread loop whose messages
// turn arrivals into work on the window thread. Packages arrived (WM_APP+1)
// drain the package store; callbacks due (WM_APP) run the ready timed
// callbacks; a settings change (WM_WININICHANGE) reloads regional formats; a
// change of the system time (WM_TIMECHANGE) queues a time-changed
// notification for every session while any is connected. The application
// implements the observer; the window is never shown.
//
// Posts from any thread coalesce per message (platform/threads/LoopMessageWindow.h).
// Whatever posts to the window (the package store, the timed-callback
// worker) must be detached from it before it is destroyed.

#include "platform/time/ClockChangeSource.h"
#include "platform/threads/LoopMessageWindow.h"
#include "platform/threads/MessageWindow.h"
#include "platform/threads/WindowThreadLoop.h"

#include <cstdint>

namespace Zentry::ServerConnection
{
class CConnectionsStatus;
class COrdoCollection;
}

class CHiddenDataWnd : public platform::IMessageWindow
{
public:
    static constexpr uint32_t kPackagesArrived = platform::WM_APP + 1;
    static constexpr uint32_t kCallbacksDue = platform::WM_APP;

    class CMsgObserver
    {
    public:
        virtual ~CMsgObserver() = default;
        // WM_APP+1: drain the package store and dispatch its packages.
        virtual void OnPackagesArrived() = 0;
        // WM_APP: run every ready timed callback, then delete it.
        virtual void OnCallbacksDue() = 0;
        // WM_WININICHANGE: flag, and the name of the changed section (may be
        // null).
        virtual void OnSettingChange(uint32_t flag, const wchar_t* section) = 0;
    };

    // The connections status and the session collection serve the
    // time-change handler.
    CHiddenDataWnd(CMsgObserver& observer, platform::IWindowThreadLoop& loop,
                   platform::IClockChangeSource& clockChanges, const Zentry::ServerConnection::CConnectionsStatus& status,
                   Zentry::ServerConnection::COrdoCollection& sessions);
    // Stops watching the clock and takes no more messages.
    ~CHiddenDataWnd() override;
    CHiddenDataWnd(const CHiddenDataWnd&) = delete;
    CHiddenDataWnd& operator=(const CHiddenDataWnd&) = delete;

    // Starts watching the system clock; false when it cannot (start-up then
    // fails).
    bool Create();

    // Any thread: WM_APP+1, WM_APP or WM_TIMECHANGE; others are refused.
    bool PostMessage(uint32_t message) override;
    // Window thread: a change of the system's settings, handled at once.
    void SendSettingChange(uint32_t flag, const wchar_t* section);

private:
    void OnMessage(uint32_t message);
    void OnTimeChange();

    CMsgObserver& m_observer;
    platform::IClockChangeSource& m_clockChanges;
    const Zentry::ServerConnection::CConnectionsStatus& m_status;
    Zentry::ServerConnection::COrdoCollection& m_sessions;
    platform::CLoopMessageWindow m_window;
    bool m_watchingClock = false;
};
