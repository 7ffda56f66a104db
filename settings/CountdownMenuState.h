#pragma once
// The countdown withdraw as a countdown object's context menu sees it, and
// the handler of that menu's commands: start, pause until a live price and
// reset are queued for the withdraw on the timed callback queue; the switch
// turns the countdown on or off in the countdown settings and tells their
// listeners; properties opens the countdown settings.

#include <cstdint>

#include "actions/CountdownCallBack.h"

class CToolsOptionsManager;

struct CountdownMenuState
{
    static constexpr uint32_t kPropertiesCommand = 32873;
    static constexpr uint32_t kStartCommand = 33014;
    static constexpr uint32_t kPauseUntilLivePriceCommand = 33015;
    static constexpr uint32_t kResetCommand = 33016;
    static constexpr uint32_t kSwitchCommand = 33018;

    // The withdraw's state (0 not available, 1 switched off, 2 paused,
    // 3 running, 4 paused until a live price, 5 suspended) and its countdown
    // time in milliseconds.
    int32_t state = 0;
    uint32_t countdownTime = 0;

    // True when the id is one of the five commands (handled on the program's
    // tools options), false for any other id.
    bool HandleCommand(uint32_t commandId, CTimedCallbackManager& manager) const;
    bool HandleCommand(uint32_t commandId, CTimedCallbackManager& manager, CToolsOptionsManager& options) const;
};
