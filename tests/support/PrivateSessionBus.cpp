#include "tests/support/PrivateSessionBus.h"

#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport
{
CPrivateSessionBus::CPrivateSessionBus()
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The reading end goes first: it may be the descriptor 3 the address is
    // written to.
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
    char program[] = "dbus-daemon";
    char session[] = "--session";
    char nofork[] = "--nofork";
    char print[] = "--print-address=3";
    char* argv[] = {program, session, nofork, print, nullptr};
    const int spawned = posix_spawnp(&m_pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0)
    {
        m_pid = -1;
        ::close(pipeFds[0]);
        return;
    }
    // The daemon writes its address and a line end once it listens.
    std::string line;
    pollfd poller{pipeFds[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&poller, 1, 10000) > 0)
    {
        char buffer[256];
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        line.append(buffer, static_cast<size_t>(got));
    }
    ::close(pipeFds[0]);
    const size_t end = line.find('\n');
    if (end == std::string::npos)
        return;
    m_address = line.substr(0, end);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
}

CPrivateSessionBus::~CPrivateSessionBus()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
}
}
