#include "platform/system/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

extern char** environ;

namespace platform
{
std::string ExecutablePath()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer)
        return {};
    return std::string(buffer, static_cast<size_t>(n));
}

ChildProcess::~ChildProcess()
{
    KillAndReap();
}

int ChildProcess::Start(const std::string& path, const std::vector<std::string>& arguments, int stdoutFd, int stderrFd)
{
    if (m_pid > 0)
        return EBUSY;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    int rc = posix_spawn_file_actions_init(&actions);
    if (rc != 0)
        return rc;
    rc = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (rc == 0)
        rc = posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    if (rc == 0)
        rc = posix_spawn_file_actions_adddup2(&actions, stderrFd, 2);
    if (rc == 0)
        rc = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    if (rc == 0)
        rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return rc;
    m_pid = pid;
    return 0;
}

bool ChildProcess::Reaped(int status, int& exitCode) noexcept
{
    m_pid = -1;
    if (WIFEXITED(status))
        exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        exitCode = 128 + WTERMSIG(status);
    else
        exitCode = -1;
    return true;
}

ChildProcess::WaitResult ChildProcess::Wait(std::chrono::milliseconds timeout, int& exitCode, int& error)
{
    error = 0;
    if (m_pid <= 0)
    {
        error = ECHILD;
        return WaitResult::Failed;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // A process descriptor lets poll wait for the exit without signals.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
    for (;;)
    {
        int status = 0;
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid && Reaped(status, exitCode))
        {
            if (pidfd >= 0)
                ::close(pidfd);
            return WaitResult::Exited;
        }
        if (done < 0 && errno != EINTR)
        {
            error = errno;
            if (pidfd >= 0)
                ::close(pidfd);
            return WaitResult::Failed;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            if (pidfd >= 0)
                ::close(pidfd);
            return WaitResult::TimedOut;
        }
        if (pidfd >= 0)
        {
            pollfd entry{pidfd, POLLIN, 0};
            const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
            if (ready < 0 && errno != EINTR)
            {
                error = errno;
                ::close(pidfd);
                return WaitResult::Failed;
            }
        }
        else
        {
            // Kernels without process descriptors: look again every few milliseconds.
            timespec pause{0, 5 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
    }
}

void ChildProcess::KillAndReap() noexcept
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    m_pid = -1;
}
}
