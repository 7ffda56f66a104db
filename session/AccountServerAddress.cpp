#include "session/AccountServerAddress.h"

#include "NetUtils/ConnectionSettings.h"
#include "foundation/BitBucket.h"
#include "foundation/StringConversions.h"
#include "platform/network/NameResolver.h"
#include "platform/text/Text.h"

#include <arpa/inet.h>

namespace
{
// A valid dotted IPv4 address, as inet_addr takes it (also the short forms).
bool IsDottedAddress(const std::string& host)
{
    in_addr address{};
    return !host.empty() && ::inet_aton(host.c_str(), &address) != 0;
}
}

CAccountServerAddress::CAccountServerAddress(ConnectionType type) : connectionType(type)
{
}

bool CAccountServerAddress::Write(kx::CBitBucket& bucket) const
{
    const uint8_t version = kVersion;
    const uint8_t flag = (useSystemTcpProvider & 1) ? 1 : 0;
    return bucket.Write(&version, 1) && bucket.WriteInt32(connectionType) && bucket.WriteString(host) &&
           bucket.WriteInt32(port) && bucket.WriteInt32(firstInterval) && bucket.WriteInt32(reconnectInterval) &&
           bucket.WriteString(text) && bucket.Write(&flag, 1) && bucket.WriteInt32(transportMode);
}

bool CAccountServerAddress::Read(kx::CBitBucket& bucket)
{
    uint8_t version = 0;
    if (!bucket.Read(&version, 1) || version < 1)
        return false;
    if (!bucket.ReadInt32(connectionType) || !bucket.ReadString(host) || !bucket.ReadInt32(port) ||
        !bucket.ReadInt32(firstInterval) || !bucket.ReadInt32(reconnectInterval) || !bucket.ReadString(text))
        return false;
    if (version >= 2)
    {
        uint8_t flag = 0;
        if (!bucket.Read(&flag, 1))
            return false;
        useSystemTcpProvider = flag != 0 ? 1 : 0;
    }
    if (version >= 3)
    {
        uint32_t mode = 0;
        if (!bucket.ReadUInt32(mode) || mode > 2)
            return false;
        transportMode = static_cast<int32_t>(mode);
    }
    return true;
}

bool CAccountServerAddress::ApplyTo(CConnectionSettings& settings) const
{
    settings.UseSSL = transportMode == 1 || transportMode == 2 ? 1 : 0;
    CServerEntry* entry = settings.FindServerEntry(connectionType, transportMode);
    if (!entry)
        return false;
    if (port != 0)
        entry->SetPort(port);
    settings.PreviousServer = host;
    settings.UseMicrosoftTcpProvider = useSystemTcpProvider;
    return true;
}

void CAccountServerAddress::TakeFrom(const CConnectionSettings& settings)
{
    const CServerEntry* entry = settings.FindServerEntry(connectionType);
    if (!entry)
        return;
    connectionType = entry->GetConnectionType();
    port = entry->GetPort();
    transportMode = entry->GetTransportMode();
    host = settings.PreviousServer;
    useSystemTcpProvider = settings.UsesMicrosoftTcpProvider() ? 1 : 0;
}

bool CAccountServerAddress::IsSameServer(const CAccountServerAddress& other) const
{
    return IsSameServer(other, platform::SystemNameResolver());
}

bool CAccountServerAddress::IsSameServer(const CAccountServerAddress& other, platform::INameResolver& resolver) const
{
    return connectionType == other.connectionType && (port == other.port || port == 0 || other.port == 0) &&
           IsSameHost(other, resolver) && useSystemTcpProvider == other.useSystemTcpProvider &&
           transportMode == other.transportMode;
}

bool CAccountServerAddress::IsSameHost(const CAccountServerAddress& other) const
{
    return IsSameHost(other, platform::SystemNameResolver());
}

bool CAccountServerAddress::IsSameHost(const CAccountServerAddress& other, platform::INameResolver& resolver) const
{
    if (platform::EqualIgnoringCase(host, other.host))
        return true;
    const std::string mine = ToUtf8(host);
    const std::string officialMine =
        IsDottedAddress(mine) ? resolver.HostNameOfAddress(mine) : resolver.OfficialHostName(mine);
    if (officialMine.empty())
        return false;
    const std::string officialOther = resolver.OfficialHostName(ToUtf8(other.host));
    return !officialOther.empty() && platform::EqualIgnoringCase(FromUtf8(officialMine), FromUtf8(officialOther));
}
