#pragma once
// A hidden window that lives on the window-thread loop: it accepts a fixed
// set of messages, and a post queues one piece of work on the loop that hands
// the message to the window's handler on the window thread. Each message has
// a pending flag: a post while the message is queued and not yet taken adds
// nothing, and the flag is cleared before the handler runs, so a post made
// while the handler works queues the message again and no wake-up is lost.

#include "platform/threads/MessageWindow.h"
#include "platform/threads/WindowThreadLoop.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

namespace platform
{
class CLoopMessageWindow : public IMessageWindow
{
public:
    using Handler = std::function<void(uint32_t message)>;

    // messages: the messages the window accepts; handler runs on the window
    // thread for each one taken.
    CLoopMessageWindow(IWindowThreadLoop& loop, std::initializer_list<uint32_t> messages, Handler handler);
    ~CLoopMessageWindow() override;
    CLoopMessageWindow(const CLoopMessageWindow&) = delete;
    CLoopMessageWindow& operator=(const CLoopMessageWindow&) = delete;

    // False for a message the window does not accept, after Close, or when
    // the loop refuses work.
    bool PostMessage(uint32_t message) override;
    // Whether message is queued and not yet taken.
    bool IsPending(uint32_t message) const;
    // Window thread: the window takes no more posts, and messages still
    // queued are dropped when the loop reaches them. The destructor closes.
    void Close();

private:
    struct State;

    IWindowThreadLoop& m_loop;
    std::shared_ptr<State> m_state;
};
}
