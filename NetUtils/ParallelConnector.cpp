#include "NetUtils/ParallelConnector.h"

#include "NetUtils/Sockets.h"
#include "NetUtils/SplitWords.h"
#include "foundation/StringConversions.h"

#include <map>

using namespace platform;

CParallelConnector::CParallelConnector(const CEvent* stopEvent, uint32_t maxSockets, uint32_t tcpFlags,
                                       IMonotonicClock& clock, INameResolver& resolver)
    : m_maxSockets(maxSockets), m_stopEvent(stopEvent), m_tcpFlags(tcpFlags), m_clock(clock), m_resolver(resolver)
{
}

CParallelConnector::~CParallelConnector() = default;

void CParallelConnector::Clear()
{
    m_addresses.clear();
    m_sockets.clear();
    m_inPlay = 0;
}

void CParallelConnector::Drop(size_t index)
{
    m_sockets.erase(m_sockets.begin() + static_cast<std::ptrdiff_t>(index));
    m_inPlay = static_cast<uint32_t>(m_sockets.size());
}

std::unique_ptr<CIPStreamSocket2> CParallelConnector::Connect(const std::wstring& serverList, uint16_t port,
                                                              uint32_t timeoutMs, std::wstring& address)
{
    Clear();

    std::vector<std::wstring> words;
    SplitWords(serverList, words);
    std::map<std::string, std::wstring> wordOfAddress;
    for (const std::wstring& word : words)
    {
        const size_t before = m_addresses.size();
        unsigned count = 0;
        if (!ResolveHost(word, port, m_addresses, count, m_resolver))
            continue;
        for (size_t i = before; i < m_addresses.size(); ++i)
            wordOfAddress.emplace(DottedAddress(m_addresses[i].sin_addr), word);
    }

    m_inPlay = static_cast<uint32_t>(std::min<size_t>(m_addresses.size(), m_maxSockets));
    for (uint32_t i = 0; i < m_inPlay; ++i)
    {
        auto socket = std::make_unique<CIPStreamSocket2>();
        if (!socket->OpenStream(0, L"", false, false, 0, !(m_tcpFlags & kNoDelay), (m_tcpFlags & kUseTcpProvider) != 0) ||
            !socket->CreateEvent() || !socket->SelectEvents(FD_CONNECT))
        {
            Clear();
            return nullptr;
        }
        m_sockets.push_back(std::move(socket));
    }
    for (uint32_t i = 0; i < m_inPlay; ++i)
        m_sockets[i]->Connect(reinterpret_cast<const sockaddr*>(&m_addresses[i]), sizeof m_addresses[i]);

    std::unique_ptr<CIPStreamSocket2> winner;
    const uint32_t start = GetTickCount(m_clock);
    uint32_t remaining = timeoutMs;
    while (!winner && !m_sockets.empty() && remaining != 0)
    {
        std::vector<const IWaitHandle*> handles;
        const size_t first = m_stopEvent ? 1 : 0;
        if (m_stopEvent)
            handles.push_back(m_stopEvent);
        for (const auto& socket : m_sockets)
            handles.push_back(socket->GetEvent());
        const unsigned signalled =
            WaitForEvents(handles.data(), static_cast<unsigned>(handles.size()), remaining, m_clock);
        if (signalled == kEventWaitTimeout || signalled == kEventWaitFailed || signalled < first)
            break;
        const size_t index = signalled - first;
        CIPStreamSocket2& socket = *m_sockets[index];
        long events = 0;
        if (!socket.EnumNetworkEvents(events))
            events = FD_CLOSE;
        if (events & FD_CONNECT)
        {
            if (!socket.SelectEvents(FD_WRITE))
                Drop(index);
        }
        else if (events & FD_WRITE)
        {
            // Writable is not enough: the connection must also be free of any
            // pending error before it is taken.
            int error = 0;
            socklen_t length = sizeof error;
            if (socket.GetOption(SO_ERROR, &error, length) && error == 0)
            {
                winner = std::move(m_sockets[index]);
                Drop(index);
            }
            else
            {
                Drop(index);
            }
        }
        else if (events != 0)
        {
            Drop(index);
        }

        if (timeoutMs != kInfiniteWait)
        {
            const uint32_t passed = GetTickCount(m_clock) - start;
            remaining = passed >= timeoutMs ? 0 : timeoutMs - passed;
        }
    }
    if (!winner)
        return nullptr;

    std::wstring peer;
    int peerPort = 0;
    const auto found = winner->GetPeerAddress(peer, peerPort) ? wordOfAddress.find(ToNarrowString(peer))
                                                              : wordOfAddress.end();
    address = found != wordOfAddress.end() ? found->second : serverList;
    return winner;
}
