#pragma once
// A change of the countdown withdraw queued on the timed callback queue: run
// on the window thread, it hands itself to the program's countdown withdraw,
// which applies it by kind (and, for commands, by command). The withdraw is
// the owner of every such callback, so cancelling its callbacks cancels
// these.

#include <cstdint>

#include "actions/BaseCallbackAction.h"
#include "actions/DelayedActionMgrEx.h"

class CCountdownCallBack;

// The program's countdown withdraw as its callbacks reach it.
class ICountdownWithdraw
{
public:
    virtual ~ICountdownWithdraw() = default;
    virtual void ApplyCallBack(const CCountdownCallBack& callback) = 0;
};

// The withdraw the program made at start-up, or null.
ICountdownWithdraw* GetCountdownWithdraw() noexcept;
// Installs the withdraw (not owned; null removes it); returns the one before.
ICountdownWithdraw* SetCountdownWithdraw(ICountdownWithdraw* withdraw) noexcept;

class CCountdownCallBack : public CBaseCallbackAction
{
public:
    enum EKind : int32_t
    {
        Refresh = 0,
        Tick = 1,
        Command = 2,
        Reset = 3,
        SetTime = 4,
        Resume = 5,
    };
    enum ECommand : int32_t
    {
        NoCommand = 0,
        Pause = 2,
        Start = 3,
        PauseUntilLivePrice = 4,
        PauseByUser = 5,
    };

    CCountdownCallBack(int32_t kind, uint32_t value, uint32_t objectId, int32_t command)
        : m_kind(kind), m_value(value), m_objectId(objectId), m_command(command)
    {
    }

    // Hands the callback to the installed withdraw; nothing without one.
    void Execute() override;

    int32_t GetKind() const noexcept { return m_kind; }
    uint32_t GetValue() const noexcept { return m_value; }
    uint32_t GetObjectId() const noexcept { return m_objectId; }
    int32_t GetCommand() const noexcept { return m_command; }

private:
    int32_t m_kind;
    uint32_t m_value;
    uint32_t m_objectId;
    int32_t m_command;
};

using CTimedCallbackManager = CDelayedActionMgrEx<CBaseCallbackAction, void*>;

// Queues a callback of the kind (with its value, object number and command)
// due at once, the withdraw as owner. False when the manager refuses it (its
// worker is not running): the callback is then destroyed unrun and the
// refusal written to the debugger output.
bool ScheduleCountdownCallBack(CTimedCallbackManager& manager, int32_t kind, uint32_t value, uint32_t objectId,
                               int32_t command);
// Queue, with delay 0 and the withdraw as owner, a start (command 3), a pause
// until a live price (command 4) or a reset (kind 3). False when the manager
// refuses the callback (its worker is not running): the callback is then
// destroyed unrun and the refusal written to the debugger output.
bool ScheduleCountdownStart(CTimedCallbackManager& manager);
bool ScheduleCountdownPauseUntilLivePrice(CTimedCallbackManager& manager);
bool ScheduleCountdownReset(CTimedCallbackManager& manager);
