#pragma once
// Plain blocking TCP on loopback addresses for the far side of network
// tests: a listener that accepts, a peer that sends, receives exactly,
// closes gracefully or resets. Every wait has a real-time limit so a broken
// test fails instead of hanging.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport
{
class LoopbackPeer
{
public:
    LoopbackPeer() = default;
    explicit LoopbackPeer(int fd) : m_fd(fd) {}
    ~LoopbackPeer();
    LoopbackPeer(LoopbackPeer&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    LoopbackPeer& operator=(LoopbackPeer&& other) noexcept;

    bool IsOpen() const noexcept { return m_fd >= 0; }
    int Fd() const noexcept { return m_fd; }

    // Connects to address:port (blocking).
    bool ConnectTo(const std::string& address, uint16_t port);
    bool Send(const std::vector<uint8_t>& bytes);
    bool Send(const std::string& bytes);
    // Exactly count bytes within the limit, else what arrived.
    std::vector<uint8_t> Receive(size_t count, int limitMs = 10000);
    // Whether bytes (or the end) can be read within the limit.
    bool Readable(int limitMs);
    // Graceful close, after sending everything.
    void Close();
    // Closes with a reset instead of a graceful end.
    void Reset();
    // Stops sending; reading stays open.
    void ShutdownSend();

private:
    int m_fd = -1;
};

class LoopbackListener
{
public:
    // Listens on address:port (port 0: any free one) with the backlog.
    explicit LoopbackListener(const std::string& address = "127.0.0.1", uint16_t port = 0, int backlog = 16);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    bool IsOpen() const noexcept { return m_fd >= 0; }
    uint16_t Port() const noexcept { return m_port; }
    const std::string& Address() const noexcept { return m_address; }
    // The next connection within the limit (closed peer when none came).
    LoopbackPeer Accept(int limitMs = 10000);
    // Whether a connection waits to be accepted.
    bool HasPending(int limitMs = 0);
    // Fills the accept queue of a listener made with backlog 0, so that
    // further connection attempts get no answer at all.
    bool FillBacklog();

private:
    int m_fd = -1;
    uint16_t m_port = 0;
    std::string m_address;
    std::vector<LoopbackPeer> m_fillers;
};
}
