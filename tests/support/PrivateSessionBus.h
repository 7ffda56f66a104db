#pragma once
// A session bus of the test's own: dbus-daemon started on a private socket
// (as dbus-run-session does) and named in DBUS_SESSION_BUS_ADDRESS, so that
// the process and the programs it starts never touch the user's bus.
// Stopped when the object goes.

#include <string>
#include <sys/types.h>

namespace testsupport
{
class CPrivateSessionBus
{
public:
    CPrivateSessionBus();
    ~CPrivateSessionBus();
    CPrivateSessionBus(const CPrivateSessionBus&) = delete;
    CPrivateSessionBus& operator=(const CPrivateSessionBus&) = delete;

    bool IsRunning() const noexcept { return m_pid > 0 && !m_address.empty(); }
    const std::string& GetAddress() const noexcept { return m_address; }

private:
    pid_t m_pid = -1;
    std::string m_address;
};
}
