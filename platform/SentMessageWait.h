#pragma once
// A wait of the window thread for work another thread does for it (a
// synchronous server query): while it waits the window thread still repaints
// and serves calls that other threads send to it, but takes no keyboard or
// mouse input and runs no posted work; those wait until the wait ends.
//
// The program's GUI installs the pump that knows its sent and paint
// messages; without one (or on another thread) the wait is a plain wait.

#include "platform/SocketEvents.h"

namespace platform
{
class ISentMessagePump : public IWaitHandle
{
public:
    // True on the thread whose messages the pump serves.
    virtual bool IsPumpThread() const = 0;
    // Serves every sent and paint message waiting now.
    virtual void DispatchSentAndPaint() = 0;
};

// The pump (not owned; null for none).
void SetSentMessagePump(ISentMessagePump* pump);
ISentMessagePump* GetSentMessagePump();

// Waits without limit until the event is set, serving the pump's messages
// meanwhile when called on its thread and serve is true.
void WaitServingSentMessages(const CEvent& event, bool serve = true);
}
