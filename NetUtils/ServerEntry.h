#pragma once
// One service of an account in one transport mode: which kind of server it
// is (trading server, chat), its display name and description, the built-in
// port and the port in use.

#include <cstdint>
#include <string>

// The service a server entry belongs to.
using ConnectionType = int32_t;
constexpr ConnectionType kConnectionTypeTradingServer = 1;
constexpr ConnectionType kConnectionTypeChat = 8;

class CServerEntry
{
public:
    // Takes the next id of the process-wide counter (the first entry of the
    // process is 1); the port starts as the default port.
    CServerEntry(ConnectionType connectionType, int32_t transportMode, std::wstring name, std::wstring description,
                 int32_t defaultPort);
    // A copy keeps the id.
    CServerEntry(const CServerEntry&) = default;
    CServerEntry& operator=(const CServerEntry&) = delete;

    int32_t GetId() const noexcept { return m_id; }
    ConnectionType GetConnectionType() const noexcept { return m_connectionType; }
    int32_t GetTransportMode() const noexcept { return m_transportMode; }
    const std::wstring& GetName() const noexcept { return m_name; }
    const std::wstring& GetDescription() const noexcept { return m_description; }
    int32_t GetDefaultPort() const noexcept { return m_defaultPort; }
    int32_t GetPort() const noexcept { return m_port; }
    void SetPort(int32_t port) noexcept { m_port = port; }

private:
    int32_t m_id;
    ConnectionType m_connectionType;
    int32_t m_transportMode;
    std::wstring m_name;
    std::wstring m_description;
    int32_t m_defaultPort;
    int32_t m_port;
};
