#include "platform/time/ClockChangeSource.h"

#include <cerrno>
#include <cstdint>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace platform
{
namespace
{
class CSystemClockChangeSource : public IClockChangeSource
{
public:
    ~CSystemClockChangeSource() override { Stop(); }

    bool Start(Callback onChange) override
    {
        if (m_thread.joinable() || !onChange)
            return false;
        m_timer = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
        m_stop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_timer < 0 || m_stop < 0 || !Arm())
        {
            CloseAll();
            return false;
        }
        m_onChange = std::move(onChange);
        try
        {
            m_thread = std::thread(&CSystemClockChangeSource::Watch, this);
        }
        catch (const std::system_error&)
        {
            CloseAll();
            return false;
        }
        return true;
    }

    void Stop() override
    {
        if (m_thread.joinable())
        {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = write(m_stop, &one, sizeof one);
            m_thread.join();
        }
        CloseAll();
        m_onChange = nullptr;
    }

private:
    // A far-away absolute expiry that a setting of the clock cancels.
    bool Arm() const
    {
        itimerspec spec{};
        spec.it_value.tv_sec = static_cast<time_t>(INT32_MAX) * 4;
        return timerfd_settime(m_timer, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) == 0;
    }

    void Watch()
    {
        pollfd watched[2] = {{m_timer, POLLIN, 0}, {m_stop, POLLIN, 0}};
        for (;;)
        {
            if (poll(watched, 2, -1) < 0)
            {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (watched[1].revents != 0)
                return;
            if (watched[0].revents == 0)
                continue;
            uint64_t expirations = 0;
            const ssize_t got = read(m_timer, &expirations, sizeof expirations);
            if (got < 0 && errno == ECANCELED)
            {
                // The clock was set: the timer must be armed again before
                // the next change can cancel it.
                if (!Arm())
                    return;
                m_onChange();
            }
            else if (got < 0 && errno != EAGAIN && errno != EINTR)
                return;
            else if (got > 0 && !Arm())
                return;
        }
    }

    void CloseAll()
    {
        if (m_timer >= 0)
            close(m_timer);
        if (m_stop >= 0)
            close(m_stop);
        m_timer = m_stop = -1;
    }

    int m_timer = -1;
    int m_stop = -1;
    Callback m_onChange;
    std::thread m_thread;
};
}

std::unique_ptr<IClockChangeSource> CreateSystemClockChangeSource()
{
    return std::make_unique<CSystemClockChangeSource>();
}
}
