#pragma once
// Waiting in tests for what another thread or process does: running a pump
// (the window thread's share) until a condition holds, and reading the first
// line a program writes.

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace testsupport
{
// Runs the pump, then checks the condition, every 5 ms until it holds or
// the limit passes; true when it held.
inline bool PumpUntil(const std::function<void()>& pump, const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;)
    {
        pump();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// What the descriptor gives until a line end, the end of the stream or no
// input for the time given; then the descriptor is closed.
inline std::string ReadFirstLine(int fd, int timeoutMs = 20000)
{
    std::string line;
    pollfd readable{fd, POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&readable, 1, timeoutMs) > 0)
    {
        char chunk[256];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0)
            break;
        line.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return line;
}
}
