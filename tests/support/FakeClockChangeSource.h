#pragma once
// A clock-change source that announces a change only when the test says so,
// on the test's own thread.

#include "platform/time/ClockChangeSource.h"

namespace testsupport
{
class FakeClockChangeSource : public platform::IClockChangeSource
{
public:
    bool refuseStart = false;

    bool Start(Callback onChange) override
    {
        if (refuseStart || m_onChange)
            return false;
        m_onChange = std::move(onChange);
        return true;
    }
    void Stop() override { m_onChange = nullptr; }

    bool IsWatching() const { return static_cast<bool>(m_onChange); }
    // Announces one change of the wall clock; false when nobody watches.
    bool ChangeClock()
    {
        if (!m_onChange)
            return false;
        m_onChange();
        return true;
    }

private:
    Callback m_onChange;
};
}
