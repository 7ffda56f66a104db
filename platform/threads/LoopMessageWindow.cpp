#include "platform/threads/LoopMessageWindow.h"

#include <atomic>
#include <vector>

namespace platform
{
struct CLoopMessageWindow::State
{
    State(std::initializer_list<uint32_t> accepted, Handler onMessage)
        : messages(accepted), pending(new std::atomic<bool>[accepted.size()]), handler(std::move(onMessage))
    {
        for (std::size_t i = 0; i < messages.size(); ++i)
            pending[i].store(false);
    }

    // The index of message, or the count of messages when it is not accepted.
    std::size_t Find(uint32_t message) const
    {
        std::size_t index = 0;
        while (index < messages.size() && messages[index] != message)
            ++index;
        return index;
    }

    const std::vector<uint32_t> messages;
    std::unique_ptr<std::atomic<bool>[]> pending;
    const Handler handler;
    std::atomic<bool> closed{false};
};

CLoopMessageWindow::CLoopMessageWindow(IWindowThreadLoop& loop, std::initializer_list<uint32_t> messages,
                                       Handler handler)
    : m_loop(loop), m_state(std::make_shared<State>(messages, std::move(handler)))
{
}

CLoopMessageWindow::~CLoopMessageWindow()
{
    Close();
}

bool CLoopMessageWindow::PostMessage(uint32_t message)
{
    const std::size_t index = m_state->Find(message);
    if (index == m_state->messages.size() || m_state->closed.load())
        return false;
    // The exchange pairs with the one that takes the message below, so the
    // handler sees everything this thread did before posting.
    if (m_state->pending[index].exchange(true, std::memory_order_acq_rel))
        return true;
    std::shared_ptr<State> state = m_state;
    const bool queued = m_loop.Post([state, index] {
        state->pending[index].exchange(false, std::memory_order_acq_rel);
        if (!state->closed.load())
            state->handler(state->messages[index]);
    });
    if (!queued)
        m_state->pending[index].store(false);
    return queued;
}

bool CLoopMessageWindow::IsPending(uint32_t message) const
{
    const std::size_t index = m_state->Find(message);
    return index != m_state->messages.size() && m_state->pending[index].load();
}

void CLoopMessageWindow::Close()
{
    m_state->closed.store(true);
}
}
