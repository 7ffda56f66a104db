#include "actions/CountdownCallBack.h"

#include <memory>

#include "platform/system/DebugOutput.h"

namespace
{
ICountdownWithdraw* g_withdraw = nullptr;

bool Schedule(CTimedCallbackManager& manager, int32_t kind, uint32_t value, uint32_t objectId, int32_t command,
              const wchar_t* what)
{
    std::unique_ptr<CBaseCallbackAction> callback = std::make_unique<CCountdownCallBack>(kind, value, objectId, command);
    if (manager.ScheduleAction(0, callback, GetCountdownWithdraw()))
        return true;
    platform::OutputDebugString(std::wstring(L"The countdown ") + what +
                                L" was not queued: the timed callbacks are not running.");
    return false;
}

bool Schedule(CTimedCallbackManager& manager, int32_t kind, int32_t command, const wchar_t* what)
{
    return Schedule(manager, kind, 0, 0, command, what);
}
}

ICountdownWithdraw* GetCountdownWithdraw() noexcept
{
    return g_withdraw;
}

ICountdownWithdraw* SetCountdownWithdraw(ICountdownWithdraw* withdraw) noexcept
{
    ICountdownWithdraw* previous = g_withdraw;
    g_withdraw = withdraw;
    return previous;
}

void CCountdownCallBack::Execute()
{
    if (ICountdownWithdraw* withdraw = GetCountdownWithdraw())
        withdraw->ApplyCallBack(*this);
}

bool ScheduleCountdownCallBack(CTimedCallbackManager& manager, int32_t kind, uint32_t value, uint32_t objectId,
                               int32_t command)
{
    return Schedule(manager, kind, value, objectId, command, L"change");
}

bool ScheduleCountdownStart(CTimedCallbackManager& manager)
{
    return Schedule(manager, CCountdownCallBack::Command, CCountdownCallBack::Start, L"start");
}

bool ScheduleCountdownPauseUntilLivePrice(CTimedCallbackManager& manager)
{
    return Schedule(manager, CCountdownCallBack::Command, CCountdownCallBack::PauseUntilLivePrice,
                    L"pause until a live price");
}

bool ScheduleCountdownReset(CTimedCallbackManager& manager)
{
    return Schedule(manager, CCountdownCallBack::Reset, CCountdownCallBack::NoCommand, L"reset");
}
