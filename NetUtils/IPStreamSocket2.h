#pragma once
// A TCP socket over IPv4.

#include "NetUtils/KXSocket2.h"

class CIPStreamSocket2 : public CKXSocket2
{
public:
    // Makes and binds the socket (from the TCP provider when asked for and
    // found, else directly), then sets keep-alive (a failure closes it and
    // gives false), linger and Nagle's algorithm.
    bool OpenStream(int localPort, const std::wstring& localAddress, bool keepAlive, bool lingerOn,
                    uint16_t lingerSeconds, bool nagle, bool useProvider);
};
