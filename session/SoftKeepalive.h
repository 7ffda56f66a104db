#pragma once
// The soft keepalive: the transport's keepalive period is set to the
// interval (from 30000 ms), and the server is told it with "SET SOFT
// KEEPALIVE", so both ends expect a sign of life within it.

#include <cstdint>

class CClientConnection;

namespace platform
{
class IWaitHandle;
}

// False, sending nothing, when the transport refuses the interval; else
// whether the server answered "executed ok".
bool SendSoftKeepalive(CClientConnection& connection, uint32_t intervalMs, const platform::IWaitHandle* wakeEvent);
