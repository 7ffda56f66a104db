#pragma once
// One market event: a named, scheduled list of actions that the trading
// server carries out on a set of target instruments when the event fires.
// The same record travels in every market-event package, is cached per
// session, listed and edited by the market event windows, and walked by the
// clients that apply a fired event. It is held by shared pointer; a copy
// shares its action objects.
//
// Window thread only: one owner fills it, then it is handed on.

#include "packages/MarketEventAction.h"
#include "packages/MarketEventResult.h"
#include "packages/MarketEventTargets.h"
#include "platform/time/SystemClock.h"
#include "platform/time/WinTime.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class CBlobField;
class CMarketEventClient;

enum MarketEventStatus : int32_t
{
    MarketEventEnabled = 0,
    MarketEventDisabled = 1,
    MarketEventExpired = 2,
    MarketEventTemplate = 3,
};

class CMarketEvent
{
public:
    using CActions = std::list<CMarketEventActionPtr>;

    static constexpr uint8_t kVersion = 3;
    static constexpr size_t kMaxNameLength = 255;
    // How far ahead an event may be scheduled, in days of 24 hours.
    static constexpr int32_t kScheduleWindowDays = 28;
    static constexpr int32_t kInternalScheduleWindowDays = 45;
    // The fixed part of the section: length, version, id, scheduled time,
    // status, internal flag, action count, display time and duration.
    static constexpr uint32_t kFixedSize = 57;

    CMarketEvent() = default;

    bool IsInternal() const noexcept { return m_internal; }
    int32_t GetId() const noexcept { return m_id; }
    void SetId(int32_t id) noexcept { m_id = id; }
    const std::wstring& GetName() const noexcept { return m_name; }
    // More than 255 characters raise XValidationError.
    void SetName(const std::wstring& name);
    int32_t GetStatus() const noexcept { return m_status; }
    // A value outside 0 to 3 raises XValidationError "Invalid Status Value".
    void SetStatus(int32_t status);

    // UTC FILETIME values; zero means none.
    FILETIME GetScheduledTime() const noexcept { return platform::FileTimeFromValue(m_scheduledTime); }
    // Refuses, with XValidationError, a time later than now plus 28 days
    // (45 for an internal event). There is no lower bound here.
    void SetScheduledTime(const FILETIME& time, const platform::ISystemClock& clock = platform::GetSystemClock());
    // Without a check; zero clears it.
    void SetDisplayTime(const FILETIME& time) noexcept { m_displayTime = platform::FileTimeToValue(time); }
    // The display time, or the scheduled time while there is none.
    FILETIME GetDisplayTime() const noexcept;
    bool HasDisplayTime() const noexcept { return m_displayTime != 0; }
    bool IsUnscheduled() const noexcept { return m_scheduledTime == 0; }
    uint32_t GetDurationSeconds() const noexcept { return m_durationSeconds; }
    void SetDurationSeconds(uint32_t seconds) noexcept { m_durationSeconds = seconds; }

    const CMarketEventTargets& GetTargets() const noexcept { return m_targets; }
    void AddTarget(const CInstLocator& locator) { m_targets.AddInstrument(locator); }
    void AddTargetGroup(const GUID& guid) { m_targets.AddGroup(guid); }
    void SetTargets(const CMarketEventTargets& targets) { m_targets = targets; }

    const CActions& GetActions() const noexcept { return m_actions; }
    // Appends the action when its validation passes against this event;
    // else raises XValidationError with result 214.
    void AddAction(const CMarketEventActionPtr& action);
    // AddAction for each in turn; an exception keeps the ones added before.
    void AddActions(const CActions& actions);

    // A template (status 3) without targets: offered on price menus.
    bool IsPopupTemplate() const noexcept;

    // Begin, every action's Notify in order, end.
    void Accept(CMarketEventClient& client) const;

    // One section, version 3: id, name, scheduled time, status, internal
    // flag, targets, the actions (count, then each action's type identifier
    // and section), display time (from version 2) and duration (from
    // version 3).
    uint32_t GetSerializedSize(const CBlobField& blob) const;
    bool Write(CBlobField& blob) const;
    // Reads a section of version 0 to 3 into a new event. The status is
    // taken as read. An action of a kind not registered is skipped by its
    // section (and logged once per read); an action that does not read, or
    // does not validate against the event, fails the read.
    bool Read(CBlobField& blob);

private:
    bool m_internal = false;
    int32_t m_id = 0;
    std::wstring m_name;
    CMarketEventTargets m_targets;
    uint64_t m_scheduledTime = 0;
    uint64_t m_displayTime = 0;
    uint32_t m_durationSeconds = 0;
    int32_t m_status = MarketEventEnabled;
    CActions m_actions;
};

using CMarketEventPtr = std::shared_ptr<CMarketEvent>;
