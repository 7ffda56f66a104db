#pragma once
// The formula-sheet recalculation request of a trading grid window (message
// 11049) on the window-thread loop: at most one request waits in the queue;
// a request for a full recalculation made while one waits makes the waiting
// one full. The handler runs on the window thread with whether any joined
// request asked for a full recalculation. Window thread only.

#include <cstdint>
#include <functional>

#include "platform/threads/LoopMessageWindow.h"

class CRecalcSheetRequest
{
public:
    static constexpr uint32_t kMessage = 11049; // WM_USER + 10025

    CRecalcSheetRequest(platform::IWindowThreadLoop& loop, std::function<void(bool full)> handler);

    // False when the loop takes no more work.
    bool Post(bool full);
    bool IsPending() const { return m_window.IsPending(kMessage); }

private:
    void OnMessage();

    std::function<void(bool)> m_handler;
    bool m_full = false;
    platform::CLoopMessageWindow m_window;
};
