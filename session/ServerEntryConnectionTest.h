#pragma once
// The connection test of the connection settings dialog: for one server
// entry, a real connection to the server (through the proxy when one is
// given) up to the point where it is secured, then an orderly disconnect,
// with a readable report of each step. The dialog shows the report line by
// line and reads the proxy's status to decide whether to ask for proxy
// credentials and test again.
//
// It runs on the window thread and blocks it for the whole exchange.

#include <cstdint>
#include <string>

class CConnectionProxy;
class CKeyDirectory;
class CPackageBufferSettings;
class CServerEntry;

// String resources naming the protocol of each transport mode.
constexpr uint32_t kNativeProtocolName = 24511;
constexpr uint32_t kTlsProtocolName = 24518;
constexpr uint32_t kGatewayTlsProtocolName = 24517;

// Connects to the server host on the entry's port in the entry's transport
// mode, exchanges the session keys and, over TLS, checks the server's
// certificate; true when the connection was made, secured and closed again.
// The report is replaced by this test's report. The proxy (may be null)
// stays the caller's, and so does the key directory (may be null). The
// framing settings carry the package factory and the connection defaults.
// Nothing is thrown.
bool TestConnection(const CServerEntry& entry, const std::wstring& serverHost, CConnectionProxy* proxy,
                    std::wstring& report, CKeyDirectory* keyDirectory, int32_t useMicrosoftTcpProvider,
                    CPackageBufferSettings& packageSettings, bool allowUnauthenticated = false);
