#pragma once
// An edit that tells its owner of changes only once the user has paused
// typing: every change starts the delay again, and when it runs out the
// owner gets the notification message once.

#include <cstdint>
#include <functional>

#include <QLineEdit>

#include "platform/threads/WindowThreadLoop.h"

class CTimedNotifyEdit : public QLineEdit
{
public:
    // The owner is called with the message; the delay runs on the loop's timers.
    using Owner = std::function<void(uint32_t message)>;
    CTimedNotifyEdit(Owner owner, uint32_t message, uint32_t delayMs, platform::IWindowThreadLoop& loop,
                     QWidget* parent = nullptr);
    ~CTimedNotifyEdit() override;

    bool IsTimerRunning() const { return m_timerId != 0; }
    uint32_t GetDelay() const { return m_delay; }
    // The pause that later changes wait for.
    void SetDelay(uint32_t delayMs) { m_delay = delayMs; }
    // Starts the pause again as a change of the text does, so the owner is
    // told even when the text stayed the same.
    void NotifyLater() { OnChange(); }

protected:
    // The delay ran out: the timer stops and the owner is told.
    virtual void OnTimer();
    // The window goes: a running delay is stopped.
    virtual void OnDestroy();

private:
    void OnChange();

    platform::IWindowThreadLoop::TimerId m_timerId = 0;
    Owner m_owner;
    uint32_t m_message;
    uint32_t m_delay;
    platform::IWindowThreadLoop& m_loop;
};
