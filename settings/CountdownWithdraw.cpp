#include "settings/CountdownWithdraw.h"

#include "platform/time/MonotonicClock.h"
#include "records/ZQRecord.h"
#include "session/TraderSessionDirectory.h"
#include "settings/CountdownMenuState.h"
#include "settings/CountdownSettings.h"
#include "settings/GeneralSettings.h"

#include <algorithm>

namespace
{
// A live price: firm and not marked by the server as going.
constexpr uint32_t kFirmState = 0x1;
constexpr uint32_t kWithheldMarker = 0x1000000;
// Settings kinds the countdown follows besides its own.
constexpr int32_t kConnectionsKind = CToolsOptionsManager::Connections;

std::wstring TwoDigits(uint32_t value)
{
    return (value < 10 ? L"0" : L"") + std::to_wstring(value);
}
}

void CTimedCallbackScheduler::Schedule(uint32_t delayMs, std::unique_ptr<CCountdownCallBack> callback)
{
    std::unique_ptr<CBaseCallbackAction> action = std::move(callback);
    // Refused only while the queue's worker is not running (shut-down):
    // there is nothing left to count for then.
    m_manager.ScheduleAction(delayMs, action, m_owner);
}

CCountdownWithdraw::CCountdownWithdraw(Zentry::ServerConnection::ITraderSessionDirectory& sessions,
                                       CToolsOptionsManager& options, CTimedCallbackManager& callbacks,
                                       ICountdownUserInterface& userInterface, platform::IMonotonicClock& clock,
                                       std::unique_ptr<ICountdownScheduler> scheduler)
    : m_sessions(sessions), m_options(options), m_userInterface(userInterface), m_clock(clock),
      m_scheduler(scheduler ? std::move(scheduler) : std::make_unique<CTimedCallbackScheduler>(callbacks, this))
{
}

CCountdownWithdraw::~CCountdownWithdraw()
{
    m_scheduler->CancelAll();
    if (m_listening)
    {
        m_options.RemoveListener(CToolsOptionsManager::Countdown, *this);
        m_options.RemoveListener(kConnectionsKind, *this);
    }
}

uint32_t CCountdownWithdraw::Now() const
{
    return platform::GetTickCount(m_clock);
}

uint32_t CCountdownWithdraw::GetTimeLeft() const
{
    if (m_state != CountdownRunning)
        return m_remaining;
    const int32_t left = static_cast<int32_t>(m_dueTick - Now());
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

std::wstring CCountdownWithdraw::FormatTime(uint32_t ms)
{
    uint32_t hours = ms / 3600000;
    uint32_t rest = ms % 3600000;
    uint32_t minutes = rest / 60000;
    rest %= 60000;
    uint32_t seconds = rest / 1000;
    // Rounding never carries past the last second of a day.
    if (rest % 1000 > 500 && !(hours == 23 && minutes == 59 && seconds == 59))
    {
        if (++seconds == 60)
        {
            seconds = 0;
            if (++minutes == 60)
            {
                minutes = 0;
                ++hours;
            }
        }
    }
    return TwoDigits(hours) + L":" + TwoDigits(minutes) + L":" + TwoDigits(seconds);
}

std::vector<CCountdownWithdraw::CMenuItem> CCountdownWithdraw::BuildMenu(int32_t state, uint32_t resetValue) const
{
    std::vector<CMenuItem> menu;
    if (WithdrawalConfigured())
    {
        const std::wstring reset = L"Reset to " + FormatTime(resetValue);
        switch (state)
        {
        case CountdownDisabled:
            menu = {{CountdownMenuState::kStartCommand, L"Start", kMenuGrayed},
                    {CountdownMenuState::kResetCommand, reset, kMenuGrayed},
                    {CountdownMenuState::kSwitchCommand, L"Enable Countdown", 0}};
            break;
        case CountdownPaused:
        case CountdownWaitingForLivePrice:
            menu = {{CountdownMenuState::kStartCommand, L"Start", 0},
                    {CountdownMenuState::kResetCommand, reset, 0},
                    {CountdownMenuState::kSwitchCommand, L"Disable Countdown", 0}};
            break;
        case CountdownRunning:
            menu = {{CountdownMenuState::kPauseUntilLivePriceCommand, L"Pause until live price", 0},
                    {CountdownMenuState::kResetCommand, reset, 0},
                    {CountdownMenuState::kSwitchCommand, L"Disable Countdown", 0}};
            break;
        default:
            break;
        }
    }
    menu.push_back({CountdownMenuState::kPropertiesCommand, L"Properties...", 0});
    return menu;
}

// Objects, sessions and prices.

void CCountdownWithdraw::RegisterObject(uint32_t id, ICountdownObject& object)
{
    if (!m_listening)
    {
        m_listening = true;
        m_options.AddListener(CToolsOptionsManager::Countdown, *this);
        m_options.AddListener(kConnectionsKind, *this);
        m_remaining = m_options.GetCountdownSettings().GetDefaultValue();
        ApplySettings();
    }
    m_objects[id] = &object;
    Queue(0, CCountdownCallBack::Refresh, 0, id, CCountdownCallBack::NoCommand);
}

void CCountdownWithdraw::UnregisterObject(uint32_t id)
{
    m_objects.erase(id);
}

void CCountdownWithdraw::SessionAdded(int32_t serverId)
{
    int32_t userId = 0;
    if (m_sessions.FindTraderUser(serverId, userId))
    {
        m_traderUsers.insert(userId);
        m_traderSessions.emplace_back(serverId, userId);
        if (m_state == CountdownOff && WithdrawalConfigured())
            m_state = m_options.GetCountdownSettings().GetCountdownEnabled() ? CountdownWaitingForLivePrice
                                                                              : CountdownDisabled;
    }
    else if (m_traderUsers.empty())
    {
        Pause();
        m_state = CountdownOff;
    }
}

void CCountdownWithdraw::SessionRemoved(int32_t serverId)
{
    const auto found = std::find_if(m_traderSessions.begin(), m_traderSessions.end(),
                                    [serverId](const auto& entry) { return entry.first == serverId; });
    if (found != m_traderSessions.end())
    {
        m_traderUsers.erase(found->second);
        m_traderSessions.erase(found);
    }
    if (!m_traderUsers.empty())
        return;
    Pause();
    if (m_dialog)
        DismissDialog();
    m_state = CountdownOff;
}

void CCountdownWithdraw::PriceChanged(const CZQRecord* previous, const CZQRecord& record)
{
    if (previous && previous->GetPriceLocator() == record.GetPriceLocator() &&
        (record.GetState() & kWithheldMarker) == 0)
        return;
    if (m_state != CountdownWaitingForLivePrice)
        return;
    const uint32_t state = record.GetState();
    if ((state & kFirmState) == 0 || (state & kWithheldMarker) != 0 ||
        m_traderUsers.count(record.GetPriceOwnerId()) == 0)
        return;
    if (m_warning && m_dialog)
        m_dismissed = false;
    Start();
}

// Callbacks.

void CCountdownWithdraw::Post(int32_t kind, uint32_t value, uint32_t objectId, int32_t command)
{
    Queue(0, kind, value, objectId, command);
}

void CCountdownWithdraw::Queue(uint32_t delayMs, int32_t kind, uint32_t value, uint32_t objectId, int32_t command)
{
    if (m_objects.empty())
        return;
    m_scheduler->Schedule(delayMs, std::make_unique<CCountdownCallBack>(kind, value, objectId, command));
}

void CCountdownWithdraw::ApplyCallBack(const CCountdownCallBack& callback)
{
    switch (callback.GetKind())
    {
    case CCountdownCallBack::Refresh:
        Refresh(callback.GetObjectId());
        break;
    case CCountdownCallBack::Tick:
        Tick();
        break;
    case CCountdownCallBack::Command:
        switch (callback.GetCommand())
        {
        case CCountdownCallBack::Pause:
            Pause();
            break;
        case CCountdownCallBack::PauseByUser:
            PauseByUser();
            break;
        case CCountdownCallBack::Start:
            // A countdown shorter than the warning would pop the dialog up at
            // once: it starts dismissed.
            if (m_warning && m_warningThreshold >= m_remaining && FetchDialog())
                DismissDialog();
            Start();
            break;
        case CCountdownCallBack::PauseUntilLivePrice:
            StopAndWait();
            break;
        default:
            break;
        }
        break;
    case CCountdownCallBack::Reset:
        if (m_dialog)
            m_dismissed = false;
        SetTime(m_resetValue);
        break;
    case CCountdownCallBack::SetTime:
        SetTime(callback.GetValue());
        break;
    case CCountdownCallBack::Resume:
        if (m_state == CountdownPausedByUser)
        {
            if (m_savedState == CountdownRunning)
                Start();
            else
                m_state = m_savedState;
        }
        break;
    default:
        break;
    }
}

void CCountdownWithdraw::Start()
{
    if (m_objects.empty())
        return;
    m_scheduler->CancelAll();
    m_state = CountdownRunning;
    m_dueTick = Now() + m_remaining;
    Queue(0, CCountdownCallBack::Tick, 0, 0, CCountdownCallBack::NoCommand);
}

void CCountdownWithdraw::Pause()
{
    if (m_state != CountdownRunning)
        return;
    if (!m_objects.empty())
        m_scheduler->CancelAll();
    m_remaining = GetTimeLeft();
    m_state = CountdownPaused;
    Queue(0, CCountdownCallBack::Refresh, 0, 0, CCountdownCallBack::NoCommand);
}

void CCountdownWithdraw::StopAndWait()
{
    Pause();
    m_state = CountdownWaitingForLivePrice;
}

void CCountdownWithdraw::PauseByUser()
{
    if (m_state == CountdownPausedByUser)
        return;
    m_savedState = m_state;
    Pause();
    m_state = CountdownPausedByUser;
}

void CCountdownWithdraw::Tick()
{
    if (m_state != CountdownRunning || m_objects.empty() || m_traderUsers.empty())
        return;
    const uint32_t left = GetTimeLeft();
    if (m_warningThreshold >= left)
    {
        if ((!m_dialog || !m_dismissed) && m_warning)
            if (ICountdownWarningWindow* dialog = FetchDialog())
                dialog->Show();
        if (m_dialog)
        {
            const uint32_t seconds = left / 1000 + (left % 1000 > 500 ? 1 : 0);
            m_dialog->SetText(L"All your prices will be withdrawn in " + std::to_wstring(seconds) + L" seconds");
        }
    }
    if (left > 0)
    {
        Queue(std::min<uint32_t>(left, 1000), CCountdownCallBack::Tick, 0, 0, CCountdownCallBack::NoCommand);
        TellObjects(left);
    }
    else
        Expire();
}

void CCountdownWithdraw::Refresh(uint32_t objectId)
{
    if (m_objects.empty())
        return;
    if (objectId == 0)
    {
        TellObjects(GetTimeLeft());
        return;
    }
    const auto found = m_objects.find(objectId);
    if (found != m_objects.end())
        found->second->ShowTimeLeft(GetTimeLeft());
}

void CCountdownWithdraw::TellObjects(uint32_t ms)
{
    for (const auto& [id, object] : m_objects)
        object->ShowTimeLeft(ms);
}

void CCountdownWithdraw::Expire()
{
    std::wstring failures;
    if (!m_objects.empty() && !m_traderUsers.empty())
    {
        for (const auto& [serverId, userId] : m_traderSessions)
        {
            if (!m_sessions.IsConnected(serverId))
                continue;
            std::wstring error;
            if (!m_sessions.WithdrawPrices(serverId, userId, error))
                failures += L"\n   * " + (error.empty() ? std::wstring(L"The operation failed.") : error);
        }
    }
    m_state = CountdownPaused;
    if (m_dialog)
        m_dismissed = false;
    SetTime(m_resetValue);
    m_state = CountdownWaitingForLivePrice;
    if (m_dialog)
    {
        m_dialog->Hide();
        m_dismissed = false;
    }
    // The withdrawal is a safety function: prices it left standing must not
    // go unnoticed.
    if (!failures.empty())
        m_userInterface.ReportWithdrawFailure(L"The countdown could not withdraw your prices from one or more "
                                              L"servers:" +
                                              failures);
}

void CCountdownWithdraw::SetTime(uint32_t ms)
{
    if (m_state < CountdownPaused || m_state > CountdownPausedByUser)
        return;
    bool restart = false;
    if (m_state == CountdownRunning)
    {
        Pause();
        restart = true;
    }
    else if (m_state == CountdownPausedByUser)
    {
        if (m_savedState == CountdownRunning)
            restart = true;
        else
            m_state = m_savedState;
    }
    m_remaining = ms;
    if (m_alwaysUpdate)
    {
        m_resetValue = ms;
        m_options.GetCountdownSettings().SetDefaultValue(ms);
    }
    if (m_dialog)
    {
        if (ms >= m_warningThreshold)
            m_dismissed = false;
        else
            DismissDialog();
    }
    if (restart)
        Start();
    else
        Queue(0, CCountdownCallBack::Refresh, 0, 0, CCountdownCallBack::NoCommand);
}

// Settings.

void CCountdownWithdraw::OnOptionsChanged(int32_t kind)
{
    if (kind == CToolsOptionsManager::Countdown || kind == kConnectionsKind)
        ApplySettings();
    Queue(0, CCountdownCallBack::Refresh, 0, 0, CCountdownCallBack::NoCommand);
}

bool CCountdownWithdraw::WithdrawalConfigured() const
{
    const CGeneralSettings& general = m_options.GetGeneralSettings();
    return general.GetWithholdPrices() || general.GetRemovePrices();
}

void CCountdownWithdraw::ApplySettings()
{
    const CCountdownSettings& settings = m_options.GetCountdownSettings();
    m_resetValue = settings.GetDefaultValue();
    m_alwaysUpdate = settings.GetAlwaysUpdate();
    m_warningThreshold = settings.GetWarningDlgValue();
    if (!WithdrawalConfigured() || m_traderUsers.empty())
    {
        Pause();
        m_state = CountdownOff;
    }
    else if (!settings.GetCountdownEnabled())
    {
        Pause();
        m_state = CountdownDisabled;
    }
    else if (m_state != CountdownRunning)
        m_state = CountdownWaitingForLivePrice;
    m_warning = settings.GetWarningDlgOn();
    if (m_warning && GetTimeLeft() >= m_warningThreshold && m_dialog)
        m_dismissed = false;
    if (!m_warning && m_dialog)
        m_dialog->Hide();
}

// The warning dialog.

ICountdownWarningWindow* CCountdownWithdraw::FetchDialog()
{
    if (!m_dialog)
        m_dialog = m_userInterface.GetWarningWindow();
    return m_dialog;
}

void CCountdownWithdraw::DismissDialog()
{
    m_dismissed = true;
    if (m_dialog)
        m_dialog->Dismiss();
}

void CCountdownWithdraw::OnWarningReset()
{
    PostReset();
    DismissDialog();
}
