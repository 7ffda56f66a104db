#pragma once
// The countdown withdraw: a process-wide timer that withdraws the live prices
// of every logged-in trader when it runs out, so that a trader who leaves the
// desk leaves no live prices behind. While it runs, the countdown objects on
// the user's sheets show the time left; near the end a warning dialog says
// the prices are about to go; at zero the own prices of every trader user on
// every connected trading session are withdrawn, and the countdown waits for
// the user's next live price before it counts again. A withdrawal the server
// does not execute is reported to the user.
//
// Window thread only: every change of state arrives as a countdown callback
// on the timed callback queue, with the countdown as its owner. Time is the
// 32-bit millisecond tick count.

#include "actions/CountdownCallBack.h"
#include "settings/ToolsOptionsManager.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CZQRecord;
namespace platform
{
class IMonotonicClock;
}
namespace Zentry::ServerConnection
{
class ITraderSessionDirectory;
}

// The countdown's states.
enum CountdownState : int32_t
{
    // No trader session, or neither "WithholdPrices" nor "RemovePrices" set.
    CountdownOff = 0,
    // "CountdownEnabled" is off.
    CountdownDisabled = 1,
    CountdownPaused = 2,
    CountdownRunning = 3,
    // Stopped until one of the trader users has a live price.
    CountdownWaitingForLivePrice = 4,
    // Stopped by the user; the saved state is the one to return to.
    CountdownPausedByUser = 5,
};

// A countdown object on a sheet: it shows the time left.
class ICountdownObject
{
public:
    virtual ~ICountdownObject() = default;
    virtual void ShowTimeLeft(uint32_t ms) = 0;
};

// The warning dialog's window (made by the application on first use and
// kept by it).
class ICountdownWarningWindow
{
public:
    virtual ~ICountdownWarningWindow() = default;
    // Restored and brought to the top.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetText(const std::wstring& text) = 0;
    // The next top-level window is activated, the dialog hides and its
    // placement is saved.
    virtual void Dismiss() = 0;
};

// What the countdown asks of the windows.
class ICountdownUserInterface
{
public:
    virtual ~ICountdownUserInterface() = default;
    // The warning dialog, made on the first call; null when it cannot be.
    virtual ICountdownWarningWindow* GetWarningWindow() = 0;
    // Prices the countdown could not withdraw: the user must act.
    virtual void ReportWithdrawFailure(const std::wstring& text) = 0;
};

// Where the countdown's callbacks wait until they are due.
class ICountdownScheduler
{
public:
    virtual ~ICountdownScheduler() = default;
    virtual void Schedule(uint32_t delayMs, std::unique_ptr<CCountdownCallBack> callback) = 0;
    // Every callback still waiting is dropped unrun.
    virtual void CancelAll() = 0;
};

// The program's timed callback queue, the countdown being the owner.
class CTimedCallbackScheduler : public ICountdownScheduler
{
public:
    CTimedCallbackScheduler(CTimedCallbackManager& manager, void* owner) noexcept : m_manager(manager), m_owner(owner) {}
    void Schedule(uint32_t delayMs, std::unique_ptr<CCountdownCallBack> callback) override;
    void CancelAll() override { m_manager.CancelOwner(m_owner); }

private:
    CTimedCallbackManager& m_manager;
    void* m_owner;
};

class CCountdownWithdraw : public CToolsOptionsManager::COptionsListener, public ICountdownWithdraw
{
public:
    // A menu entry's state flag: greyed.
    static constexpr uint32_t kMenuGrayed = 4;

    struct CMenuItem
    {
        uint32_t command;
        std::wstring text;
        uint32_t stateFlags;
        bool operator==(const CMenuItem&) const = default;
    };

    // The scheduler is made over the timed callback queue with the countdown
    // as owner when none is given.
    CCountdownWithdraw(Zentry::ServerConnection::ITraderSessionDirectory& sessions, CToolsOptionsManager& options,
                       CTimedCallbackManager& callbacks, ICountdownUserInterface& userInterface,
                       platform::IMonotonicClock& clock, std::unique_ptr<ICountdownScheduler> scheduler = nullptr);
    ~CCountdownWithdraw() override;
    CCountdownWithdraw(const CCountdownWithdraw&) = delete;
    CCountdownWithdraw& operator=(const CCountdownWithdraw&) = delete;

    // Countdown objects placed on and taken off the sheets.
    void RegisterObject(uint32_t id, ICountdownObject& object);
    void UnregisterObject(uint32_t id);
    // A session became available or went away.
    void SessionAdded(int32_t serverId);
    void SessionRemoved(int32_t serverId);
    // A price arrived or changed (previous: the record it replaced, if any).
    void PriceInserted(const CZQRecord& record) { PriceChanged(nullptr, record); }
    void PriceUpdated(const CZQRecord* previous, const CZQRecord& record) { PriceChanged(previous, record); }

    int32_t GetState() const noexcept { return m_state; }
    uint32_t GetResetValue() const noexcept { return m_resetValue; }
    uint32_t GetTimeLeft() const;
    uint32_t GetSecondsLeft() const { return GetTimeLeft() / 1000; }
    std::wstring GetTimeText() const { return FormatTime(GetTimeLeft()); }
    // The time as "HH:mm:ss", half seconds rounded up, never beyond
    // 23:59:59 by rounding.
    static std::wstring FormatTime(uint32_t ms);
    // The display picture of the time controls.
    static constexpr const wchar_t* kTimeFormat = L"HH:mm:ss";
    // The countdown object's menu for the state and reset value it shows
    // (the commands of CountdownMenuState, which handles them).
    std::vector<CMenuItem> BuildMenu(int32_t state, uint32_t resetValue) const;

    // Posted on the timed callback queue.
    void PostPauseByUser() { Post(CCountdownCallBack::Command, 0, 0, CCountdownCallBack::PauseByUser); }
    void PostResume() { Post(CCountdownCallBack::Resume, 0, 0, CCountdownCallBack::NoCommand); }
    void PostReset() { Post(CCountdownCallBack::Reset, 0, 0, CCountdownCallBack::NoCommand); }
    void PostPause() { Post(CCountdownCallBack::Command, 0, 0, CCountdownCallBack::Pause); }
    void PostStart() { Post(CCountdownCallBack::Command, 0, 0, CCountdownCallBack::Start); }
    void PostSetTime(uint32_t ms) { Post(CCountdownCallBack::SetTime, ms, 0, CCountdownCallBack::NoCommand); }
    void PostStopAndWait() { Post(CCountdownCallBack::Command, 0, 0, CCountdownCallBack::PauseUntilLivePrice); }
    void PostRefresh(uint32_t objectId) { Post(CCountdownCallBack::Refresh, 0, objectId, CCountdownCallBack::NoCommand); }

    // The warning dialog's reset button: a reset is posted and the dialog
    // dismissed. Its close, cancel and OK dismiss it.
    void OnWarningReset();
    void OnWarningDismissed() { DismissDialog(); }
    bool IsWarningDismissed() const noexcept { return m_dismissed; }

    // A callback that fell due.
    void ApplyCallBack(const CCountdownCallBack& callback) override;
    // Settings kinds 8 (countdown) and 3 changed.
    void OnOptionsChanged(int32_t kind) override;

private:
    void Post(int32_t kind, uint32_t value, uint32_t objectId, int32_t command);
    void Queue(uint32_t delayMs, int32_t kind, uint32_t value, uint32_t objectId, int32_t command);
    void Start();
    void Pause();
    void StopAndWait();
    void PauseByUser();
    void Tick();
    void Refresh(uint32_t objectId);
    void Expire();
    void SetTime(uint32_t ms);
    void ApplySettings();
    void PriceChanged(const CZQRecord* previous, const CZQRecord& record);
    bool WithdrawalConfigured() const;
    uint32_t Now() const;
    ICountdownWarningWindow* FetchDialog();
    void DismissDialog();
    void TellObjects(uint32_t ms);

    Zentry::ServerConnection::ITraderSessionDirectory& m_sessions;
    CToolsOptionsManager& m_options;
    ICountdownUserInterface& m_userInterface;
    platform::IMonotonicClock& m_clock;
    std::unique_ptr<ICountdownScheduler> m_scheduler;
    uint32_t m_remaining = 600000;
    int32_t m_state = CountdownOff;
    int32_t m_savedState = CountdownOff;
    uint32_t m_resetValue = 600000;
    uint32_t m_dueTick = 0;
    ICountdownWarningWindow* m_dialog = nullptr;
    bool m_dismissed = false;
    uint32_t m_warningThreshold = 120000;
    std::map<uint32_t, ICountdownObject*> m_objects;
    std::set<int32_t> m_traderUsers;
    std::list<std::pair<int32_t, int32_t>> m_traderSessions;
    bool m_alwaysUpdate = true;
    bool m_warning = true;
    bool m_listening = false;
};
