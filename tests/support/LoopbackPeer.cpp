#include "tests/support/LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace testsupport
{
namespace
{
sockaddr_in SocketAddress(const std::string& address, uint16_t port)
{
    sockaddr_in name{};
    name.sin_family = AF_INET;
    name.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &name.sin_addr);
    return name;
}

bool WaitFor(int fd, short events, int limitMs)
{
    pollfd target{fd, events, 0};
    int ready;
    do
        ready = ::poll(&target, 1, limitMs);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}
}

LoopbackPeer::~LoopbackPeer()
{
    Close();
}

LoopbackPeer& LoopbackPeer::operator=(LoopbackPeer&& other) noexcept
{
    if (this != &other)
    {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

bool LoopbackPeer::ConnectTo(const std::string& address, uint16_t port)
{
    Close();
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in name = SocketAddress(address, port);
    if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<const sockaddr*>(&name), sizeof name) != 0)
    {
        Close();
        return false;
    }
    return true;
}

bool LoopbackPeer::Send(const std::vector<uint8_t>& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size())
    {
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool LoopbackPeer::Send(const std::string& bytes)
{
    return Send(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

std::vector<uint8_t> LoopbackPeer::Receive(size_t count, int limitMs)
{
    std::vector<uint8_t> bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (bytes.size() < count)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !WaitFor(m_fd, POLLIN, static_cast<int>(left.count())))
            break;
        uint8_t chunk[65536];
        const size_t want = std::min(sizeof chunk, count - bytes.size());
        const ssize_t n = ::recv(m_fd, chunk, want, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

bool LoopbackPeer::Readable(int limitMs)
{
    return m_fd >= 0 && WaitFor(m_fd, POLLIN, limitMs);
}

void LoopbackPeer::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void LoopbackPeer::Reset()
{
    if (m_fd < 0)
        return;
    linger hard{1, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    Close();
}

void LoopbackPeer::ShutdownSend()
{
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_WR);
}

LoopbackListener::LoopbackListener(const std::string& address, uint16_t port, int backlog) : m_address(address)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in name = SocketAddress(address, port);
    socklen_t length = sizeof name;
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<const sockaddr*>(&name), sizeof name) != 0 ||
        ::listen(m_fd, backlog) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&name), &length) != 0)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_port = ntohs(name.sin_port);
}

LoopbackListener::~LoopbackListener()
{
    m_fillers.clear();
    if (m_fd >= 0)
        ::close(m_fd);
}

LoopbackPeer LoopbackListener::Accept(int limitMs)
{
    if (m_fd < 0 || !WaitFor(m_fd, POLLIN, limitMs))
        return LoopbackPeer();
    return LoopbackPeer(::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC));
}

bool LoopbackListener::HasPending(int limitMs)
{
    return m_fd >= 0 && WaitFor(m_fd, POLLIN, limitMs);
}

bool LoopbackListener::FillBacklog()
{
    // A listener with backlog 0 holds one finished connection; with it
    // waiting, the system drops every further connection request unanswered.
    LoopbackPeer filler;
    if (!filler.ConnectTo(m_address, m_port))
        return false;
    m_fillers.push_back(std::move(filler));
    return HasPending(1000);
}
}
