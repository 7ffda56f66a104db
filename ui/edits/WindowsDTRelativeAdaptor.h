#pragma once
// The expiry adaptor that shows a duration of less than a day as the clock
// time ("HH:mm:ss") that many seconds after midnight of the base date.

#include "ui/edits/ExpiryAdaptor.h"

class CWindowsDTRelativeAdaptor : public CExpiryAdaptor
{
public:
    static constexpr uint32_t kLongest = 86399; // a day less one second

    explicit CWindowsDTRelativeAdaptor(platform::IDateTimeControl& control) : m_control(&control) {}

    // Refused when, bounded, either end lies outside 1 to a day less one
    // second, or when the bounds (0 taken as 1, the maximum capped at a day)
    // would cross. Shows the initial duration.
    bool Setup(uint32_t minimum, uint32_t maximum, uint32_t initial, const SYSTEMTIME& base,
               bool unbounded) override;
    // Unbounded, a duration outside the bounds is brought within them;
    // bounded, it is refused.
    bool SetDuration(uint32_t seconds) override;
    // The seconds the control shows after midnight, rounded; 0 when it shows
    // no later time.
    uint32_t GetDuration() override;
    bool IsValidDuration(uint32_t seconds) override { return seconds > 0 && seconds <= kLongest; }

    uint32_t GetLowerBound() const { return m_lower; }
    uint32_t GetUpperBound() const { return m_upper; }

private:
    platform::IDateTimeControl* m_control;
    bool m_unbounded = true;
    uint32_t m_lower = 1;
    uint32_t m_upper = kLongest;
    CSystemTime m_base;
};
