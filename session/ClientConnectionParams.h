#pragma once
// What a trading-server connection is made with: one record per connector,
// built by the connection manager from the connector's settings and the
// manager's shared parts (server registry details, framing settings, key
// directory, machine details), and owned by the connector.

#include "foundation/SystemInfoReport.h"
#include "session/ServerLoginResponse.h"
#include "session/SessionLocator.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CKeyDirectory;
class CSerializerContainer;
class CSessionContext;
class CPackageBufferSettings;
class CPackageHandler;
class CPasswordHashSet;
class CServerRegistryDetails;

namespace CapabilityManifest::impl
{
class CManifestManagerImpl;
}
namespace ssl
{
class ICertificateChecker;
}
namespace platform
{
class CEvent;
class IMonotonicClock;
class INameResolver;
}

// The client's own manifest, which the login sends, and the reader of the
// server's manifest.
using ClientManifestSource = CapabilityManifest::impl::CManifestManagerImpl;
// Builds the serializers every later package of a connection is read and
// written with, from the context its login filled.
using CapabilityCallback = std::function<std::shared_ptr<CSerializerContainer>(
    CSessionLocator connector, const CServerLoginResponse& response, CSessionContext& context)>;

// Lines for the connection log (key look-ups, servers that cannot be
// authenticated). Called on connection threads.
class IConnectionLog
{
public:
    virtual ~IConnectionLog() = default;
    virtual void Write(CSessionLocator connector, const std::wstring& line) = 0;
};

struct CClientConnectionParams
{
    // The client's version: first word, version word, third word.
    static constexpr CVersionTriple kClientVersion{0x000E0000, 0x080B0000, 8943};
    static constexpr uint32_t kTimeout = 30000;

    // 1 and 2 are the TLS types; 0 carries the stream encrypted with the
    // session cipher alone.
    int32_t connectionType = 0;
    // Written into the owner word of every package received.
    CSessionLocator connectorId;
    CServerRegistryDetails* serverDetails = nullptr;
    CPackageBufferSettings* packageBufferSettings = nullptr;
    CPackageHandler* packageHandler = nullptr;
    // Every wait of the connection ends when it is set.
    const platform::CEvent* stopEvent = nullptr;
    std::wstring computerName;
    std::wstring applicationName;
    std::wstring programPath;
    CVersionTriple clientVersion = kClientVersion;
    int32_t clientKind = 3;
    CSystemInfoReport machineDetails;
    // Set by the manager before the connector starts.
    CKeyDirectory* keyDirectory = nullptr;
    const CPasswordHashSet* password = nullptr;
    // The service the connector reaches: picks the key directory's service
    // kind (1 "ORDO", 8 "Chat", 64 "Authenticator", 352 "Ventrik").
    int32_t serviceType = 0;
    uint32_t timeout = kTimeout;
    // Judges the server's certificate on the TLS types.
    const ssl::ICertificateChecker* certificateChecker = nullptr;

    // Where the connection writes its log lines; null for none.
    IConnectionLog* log = nullptr;
    // A server that neither a key file nor TLS authenticates is refused: the
    // login would hand a password-equivalent hash to whoever answers. Only
    // an account that allows it turns this off; the server is then logged.
    bool refuseUnauthenticatedServers = true;
    platform::IMonotonicClock* clock = nullptr;
    platform::INameResolver* resolver = nullptr;
};
