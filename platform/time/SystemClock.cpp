#include "platform/time/SystemClock.h"

namespace platform
{
namespace
{
class CRealTimeClock : public ISystemClock
{
public:
    FILETIME GetSystemTimeAsFileTime() const override { return platform::GetSystemTimeAsFileTime(); }
};
}

const ISystemClock& GetSystemClock()
{
    static const CRealTimeClock clock;
    return clock;
}
}
