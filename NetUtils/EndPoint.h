#pragma once
// What a connection proxy talks through while it negotiates a tunnel.

#include "NetUtils/ReceiveResult.h"

#include <cstdint>

namespace platform
{
class IWaitHandle;
}

class CEndPoint
{
public:
    // Wait kinds.
    static constexpr int kWaitWritable = 1;
    static constexpr int kWaitReadable = 0;

    // The length, or -1 on failure.
    virtual int Send(const uint8_t* bytes, int length) = 0;
    virtual int Receive(uint8_t* bytes, int length) = 0;
    // Kind kWaitWritable waits until writable, any other kind until
    // readable; an EReceiveResult.
    virtual int32_t Wait(int kind, const platform::IWaitHandle* extraEvent, uint32_t timeoutMs) = 0;
    virtual ~CEndPoint() = default;
};
