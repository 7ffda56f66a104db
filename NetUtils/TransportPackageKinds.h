#pragma once
// Registers the transport packages for receipt: the handshake under each of
// its type ids (made with the factory's string encoding), the result header
// and the key exchange package. The server time (3/3) is a kind of the
// package catalogue and is registered there.

namespace CorePackageTypes
{
class INetPackageFactory;
}

namespace TransportPackages
{
void RegisterTransportPackageKinds(CorePackageTypes::INetPackageFactory& factory);
}
