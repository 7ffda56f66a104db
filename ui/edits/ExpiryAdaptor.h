#pragma once
// Between a date-time picker and a price's expiry duration in whole seconds:
// an adaptor formats the picker, sets its range from the allowed durations,
// shows a duration and reads it back. A relative adaptor shows a duration of
// less than a day as a clock time counted from midnight; an absolute one
// shows the moment the duration ends, counted from a base time in UTC, in
// local time.

#include <cstdint>
#include <memory>

#include "foundation/SystemTime.h"
#include "platform/windowing/DateTimeControl.h"

class CExpiryAdaptor
{
public:
    virtual ~CExpiryAdaptor() = default;

    // False, with the adaptor and the control left as they were, when the
    // set-up is refused.
    virtual bool Setup(uint32_t minimum, uint32_t maximum, uint32_t initial, const SYSTEMTIME& base,
                       bool unbounded) = 0;
    virtual bool SetDuration(uint32_t seconds) = 0;
    virtual uint32_t GetDuration() = 0;
    virtual bool IsValidDuration(uint32_t seconds) = 0;
};

// Kind 1: absolute; any other kind: relative. The control is not owned.
std::unique_ptr<CExpiryAdaptor> CreateExpiryAdaptor(platform::IDateTimeControl& control, int kind);
