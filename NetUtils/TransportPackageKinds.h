#pragma once
// Registers the transport packages for receipt: the handshake under each of
// its type ids (made with the factory's string encoding), the result header,
// the key exchange package and the server time.

namespace CorePackageTypes
{
class INetPackageFactory;
}

namespace TransportPackages
{
void RegisterTransportPackageKinds(CorePackageTypes::INetPackageFactory& factory);
}
