#pragma once
// Where one service of an account is reached, as the account keeps it
// between runs: the server's host and port, the service, the reconnect
// intervals, the TCP provider flag and the transport mode; its byte-stream
// form, and how it fills and is read back from the connection settings.

#include "NetUtils/ServerEntry.h"

#include <cstdint>
#include <string>

class CConnectionSettings;

namespace kx
{
class CBitBucket;
}
namespace platform
{
class INameResolver;
}

class CAccountServerAddress
{
public:
    static constexpr uint8_t kVersion = 3;

    explicit CAccountServerAddress(ConnectionType connectionType);

    // The stream form, version 3.
    bool Write(kx::CBitBucket& bucket) const;
    // Versions 1 to 3. A read that fails half way keeps the fields read so far.
    bool Read(kx::CBitBucket& bucket);

    // Sets TLS by the transport mode and, on the service's entry of that
    // mode, the port (when not 0), then the server and the provider flag.
    // False when the settings have no such entry.
    bool ApplyTo(CConnectionSettings& settings) const;
    // Takes the service's entry of the settings' current transport mode, the
    // server and the provider flag; nothing changes without such an entry.
    void TakeFrom(const CConnectionSettings& settings);

    // Same service, port (0 matches any), host, flag and transport mode.
    bool IsSameServer(const CAccountServerAddress& other) const;
    bool IsSameServer(const CAccountServerAddress& other, platform::INameResolver& resolver) const;
    // Equal host texts ignoring case, else the same official host name: of
    // this host by a reverse lookup when it is a dotted address, else by a
    // forward one; of the other's by a forward one.
    bool IsSameHost(const CAccountServerAddress& other) const;
    bool IsSameHost(const CAccountServerAddress& other, platform::INameResolver& resolver) const;

    std::wstring host;
    // 0: the built-in entry's port.
    int32_t port = 0;
    ConnectionType connectionType;
    // In seconds; kept for the account, not read here.
    int32_t firstInterval = 240;
    int32_t reconnectInterval = 30;
    std::wstring text;
    int32_t useSystemTcpProvider = 1;
    int32_t transportMode = 0;
};
