#pragma once
// Starting a helper program and waiting for it, in place of the platform's
// process creation: posix_spawn with an argument vector (never a command-line
// string to be split), standard input from /dev/null, standard output and
// error to descriptors the caller gives, every other descriptor closed.

#include <chrono>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform
{
// The running program's full path; empty when it cannot be had.
std::string ExecutablePath();

class ChildProcess
{
public:
    enum class WaitResult
    {
        Exited,   // the program ended; its exit code is known
        TimedOut, // still running when the time ran out
        Failed    // the wait itself failed; the error says why
    };

    ChildProcess() = default;
    // A program still running is killed and reaped: no child outlives its owner.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts path with the arguments (arguments[0] is the program's own name).
    // Returns 0, or the error number of the failed start.
    int Start(const std::string& path, const std::vector<std::string>& arguments, int stdoutFd, int stderrFd);

    // Waits up to the time given. Exited gives the exit code (128 plus the
    // signal number for a program ended by a signal).
    WaitResult Wait(std::chrono::milliseconds timeout, int& exitCode, int& error);

    // Kills a program still running and reaps it.
    void KillAndReap() noexcept;

    bool IsRunning() const noexcept { return m_pid > 0; }
    pid_t Pid() const noexcept { return m_pid; }

private:
    bool Reaped(int status, int& exitCode) noexcept;

    pid_t m_pid = -1;
};
}
