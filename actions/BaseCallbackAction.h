#pragma once
// A timed callback: work that the delayed action manager runs once on the
// window thread when its delay has passed, and then destroys.

class CBaseCallbackAction
{
public:
    virtual ~CBaseCallbackAction() = default;
    // Runs on the window thread, outside every lock of the manager, so it may
    // schedule new callbacks or cancel owners.
    virtual void Execute() = 0;
};
