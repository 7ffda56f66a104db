#pragma once
// Connection progress (6/1): what happened to a connection or a session, as
// a code, for the connector id in the owner word. Connection threads make
// codes 0 to 8; the window side marks a session's life with 9 to 11.

#include "session/FrontEndPackage.h"

#include <cstdint>

class CComsProgressPackage : public CFrontEndPackage
{
public:
    static constexpr uint8_t kTypeId = 1;

    enum : int32_t
    {
        Connecting = 0,          // an attempt starts for a connect request
        Reconnecting = 1,        // an attempt starts on its own (reconnect)
        TransportConnected = 2,  // socket, proxy and TLS are up; login follows
        TransportFailed = 3,     // "Cannot connect to remote address."
        LoggedIn = 4,
        LoginFailed = 5,         // key exchange, certificate check or login refused
        ConnectionLost = 6,      // "Unexpected connection state transition"
        ConnectionClosed = 7,    // "Graceful Shutdown"
        ConnectorStopped = 8,    // the connection thread ends
        SessionMade = 9,
        SessionRemoved = 10,     // published at once, never stored
        SessionStarted = 11
    };

    CComsProgressPackage(uint32_t connectorId, int32_t code) noexcept
        : CFrontEndPackage(kTypeId, connectorId), m_code(code)
    {
    }
    CComsProgressPackage(const CComsProgressPackage& other) noexcept = default;

    int32_t GetProgressCode() const noexcept { return m_code; }

    CorePackageTypes::CPackagePtr Clone() const override;

private:
    int32_t m_code;
};
