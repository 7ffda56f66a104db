#pragma once
// The TCP socket of one connection as the layers above see it: connect,
// exact sends and receives with time-outs, waits that a stop event ends, and
// the reason of the last failure.

#include "NetUtils/IPStreamSocket2.h"
#include "NetUtils/ReceiveResult.h"

#include <cstdint>
#include <string>

namespace platform
{
class IWaitHandle;
}

class CLowLevelConnection
{
public:
    virtual ~CLowLevelConnection() = default;

    virtual bool IsConnected() const = 0;
    virtual CIPStreamSocket2* GetSocket() const = 0;
    // Connects to the first address of the white-space separated list that
    // answers; address receives the word that connected.
    virtual bool Connect(const std::wstring& serverList, uint16_t port, uint32_t timeoutMs, uint32_t tcpFlags,
                         std::wstring& address) = 0;
    // Waits for one of the network events (platform FD_ bits) or the extra
    // event (may be null); an EReceiveResult.
    virtual int32_t WaitForNetworkEvent(long events, const platform::IWaitHandle* extraEvent, uint32_t timeoutMs) = 0;
    // All the bytes, or false.
    virtual bool SendNumOfChars(const uint8_t* bytes, uint32_t length, uint32_t timeoutMs) = 0;
    // Exactly length bytes, or false.
    virtual bool ReceiveNumOfChars(uint8_t* bytes, uint32_t length, uint32_t timeoutMs) = 0;
    // Whatever one read gives now (count 0 when nothing waits).
    virtual bool ReceiveAllPending(uint8_t* bytes, uint32_t capacity, uint32_t& count) = 0;
    // Closes the socket; the reason becomes the last error text.
    virtual void Close(const std::wstring& reason) = 0;
    virtual std::wstring GetLastError() const = 0;
};
