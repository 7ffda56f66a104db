#pragma once
// The catalogue of transport providers that sockets can be made from: one
// entry for TCP and one for UDP over IPv4, named as network settings name
// them.

#include <cstdint>

namespace platform
{
inline constexpr int kProtocolNameLength = 255;

struct ProtocolInfo
{
    int addressFamily = 0;
    int socketType = 0;
    int protocol = 0;
    wchar_t protocolName[kProtocolNameLength + 1] = {};
};

// The providers of the listed protocol numbers (protocols ends with 0; null
// lists every provider), copied into buffer. Answers their number; with a
// buffer of fewer than bufferLength bytes than they need (or no buffer) it
// answers -1, sets the socket error WSAENOBUFS and puts the bytes needed in
// bufferLength.
int EnumProtocols(const int* protocols, ProtocolInfo* buffer, std::uint32_t* bufferLength) noexcept;
}
