#include "settings/CountdownMenuState.h"

#include "settings/ToolsOptionsManager.h"

bool CountdownMenuState::HandleCommand(uint32_t commandId, CTimedCallbackManager& manager) const
{
    return HandleCommand(commandId, manager, CToolsOptionsManager::Instance(nullptr, nullptr));
}

bool CountdownMenuState::HandleCommand(uint32_t commandId, CTimedCallbackManager& manager,
                                       CToolsOptionsManager& options) const
{
    switch (commandId)
    {
    case kPropertiesCommand: options.ShowDialog(CToolsOptionsManager::Countdown, nullptr); return true;
    case kStartCommand: ScheduleCountdownStart(manager); return true;
    case kPauseUntilLivePriceCommand: ScheduleCountdownPauseUntilLivePrice(manager); return true;
    case kResetCommand: ScheduleCountdownReset(manager); return true;
    case kSwitchCommand:
        // A running countdown, or one waiting for a live price, is switched
        // off; any other is switched on.
        options.GetCountdownSettings().SetCountdownEnabled(state != 3 && state != 4);
        options.NotifyListeners(CToolsOptionsManager::Countdown);
        return true;
    default: return false;
    }
}
