#pragma once
// The expiry adaptor that shows the moment a duration ends ("dd/MM/yyyy
// HH:mm:ss" in local time), counted from a base time in UTC. The dialogs
// read the chosen moment from the control itself.

#include "ui/edits/ExpiryAdaptor.h"

class CWindowsDTAbsoluteAdaptor : public CExpiryAdaptor
{
public:
    static constexpr uint32_t kLongest = 4233599; // 49 days less one second

    explicit CWindowsDTAbsoluteAdaptor(platform::IDateTimeControl& control) : m_control(&control) {}

    // Refused when, bounded, either end lies outside the lower bound to 49
    // days less one second, when the maximum is below the minimum, when the
    // initial duration lies outside them, or when a moment has no local time.
    // The control's range then ends at the latest moment; it shows the
    // initial one.
    bool Setup(uint32_t minimum, uint32_t maximum, uint32_t initial, const SYSTEMTIME& base,
               bool unbounded) override;
    bool SetDuration(uint32_t) override { return true; }
    uint32_t GetDuration() override { return 0; }
    bool IsValidDuration(uint32_t seconds) override { return seconds > 0 && seconds <= kLongest; }

    uint32_t GetLowerBound() const { return m_lower; }
    uint32_t GetUpperBound() const { return m_upper; }
    // The base time in local time.
    const CSystemTime& GetBase() const { return m_base; }

private:
    platform::IDateTimeControl* m_control;
    bool m_unbounded = true;
    uint32_t m_lower = 1;
    uint32_t m_upper = kLongest;
    CSystemTime m_base;
};
