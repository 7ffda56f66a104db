#pragma once
// The network layer's start-up, the names of Windows Sockets errors that
// network messages carry, the lookup of transport providers and host name
// resolution.

#include "platform/network/NameResolver.h"
#include "platform/network/SocketProtocols.h"

#include <netinet/in.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Starts the sockets library (version 2.0); false when it cannot be used.
bool StartupSockets();

// The constant name of a Windows Sockets error code, "Unknown error" for any
// other code.
const wchar_t* SocketErrorName(int code) noexcept;
// The name of the thread's last socket error ("No Error" for 0); the error
// stays set for the caller.
std::wstring LastSocketErrorName();

// A copy of the provider of the protocol number whose name starts with the
// given name (compared without regard to case over the given name's length),
// or none. Names longer than 255 characters find none.
std::unique_ptr<platform::ProtocolInfo> FindProtocol(int protocol, const std::wstring& name);
// The TCP and UDP providers, looked up once per process (also when not found).
const platform::ProtocolInfo* GetTcpProvider();
const platform::ProtocolInfo* GetUdpProvider();

// Most addresses one host name adds.
constexpr unsigned kMaxResolvedAddresses = 10;

// Appends the IPv4 addresses of a host (a dotted address, or a name for the
// resolver, at most kMaxResolvedAddresses of them) with the port to the list;
// count becomes the number added. A name the resolver does not know sets the
// socket error WSAEINVAL; a host that yields no address gives false and
// leaves count as it was.
bool ResolveHost(const std::wstring& host, uint16_t port, std::vector<sockaddr_in>& addresses, unsigned& count,
                 platform::INameResolver& resolver = platform::SystemNameResolver());

// The dotted text of an IPv4 address.
std::string DottedAddress(const in_addr& address);
