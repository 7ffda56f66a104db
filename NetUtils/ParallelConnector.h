#pragma once
// Opens the TCP connection to a server by racing every address of its
// server list at once: the first address whose connect completes and whose
// socket becomes writable wins, so a dead first address costs no TCP
// time-out. One connector serves one connect call.

#include "NetUtils/IPStreamSocket2.h"
#include "platform/time/MonotonicClock.h"
#include "platform/network/NameResolver.h"
#include "platform/network/SocketEvents.h"

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CParallelConnector
{
public:
    // TCP flags.
    static constexpr uint32_t kUseTcpProvider = 0x1;
    static constexpr uint32_t kNoDelay = 0x2;

    // The stop event (not owned; may be null) ends a race at once.
    CParallelConnector(const platform::CEvent* stopEvent, uint32_t maxSockets, uint32_t tcpFlags,
                       platform::IMonotonicClock& clock = platform::GetSystemMonotonicClock(),
                       platform::INameResolver& resolver = platform::SystemNameResolver());
    ~CParallelConnector();
    CParallelConnector(const CParallelConnector&) = delete;
    CParallelConnector& operator=(const CParallelConnector&) = delete;

    // Races the addresses of the white-space separated words of the list on
    // the port for up to timeoutMs (0xFFFFFFFF: no limit). The winner, or
    // none; address receives the word whose address won (the whole list when
    // the winner's address is not one of them).
    std::unique_ptr<CIPStreamSocket2> Connect(const std::wstring& serverList, uint16_t port, uint32_t timeoutMs,
                                              std::wstring& address);

private:
    void Clear();
    void Drop(size_t index);

    uint32_t m_maxSockets;
    uint32_t m_inPlay = 0;
    const platform::CEvent* m_stopEvent;
    uint32_t m_tcpFlags;
    std::vector<sockaddr_in> m_addresses;
    std::vector<std::unique_ptr<CIPStreamSocket2>> m_sockets;
    platform::IMonotonicClock& m_clock;
    platform::INameResolver& m_resolver;
};
