#pragma once
// A hidden window that other threads wake with messages. Posting only queues
// the message for the window thread and never waits for it; the window's
// owner handles the message there. Repeated posts of one message before the
// window thread handles it coalesce into one, so a flood of posts costs the
// window thread one pass.

#include <cstdint>

namespace platform
{
// The message numbers the client's hidden windows handle.
inline constexpr uint32_t WM_WININICHANGE = 0x001A;
inline constexpr uint32_t WM_TIMECHANGE = 0x001E;
inline constexpr uint32_t WM_APP = 0x8000;

class IMessageWindow
{
public:
    virtual ~IMessageWindow() = default;

    // Any thread: queues message for the window thread unless the same
    // message is already queued and not yet taken. False when the window
    // thread takes no more work (the window or its loop is closing).
    virtual bool PostMessage(uint32_t message) = 0;
};
}
