#pragma once
// Pins the process's time zone (the TZ variable) for the life of the object
// and restores the previous setting afterwards.

#include <optional>
#include <string>

namespace testsupport
{
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* tz);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_previous;
};
}
