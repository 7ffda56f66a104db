#pragma once
// Decoding received bodies through the process-wide factory, as the
// connection does, for the tests of the session message packages.

#include "PackageTesting.h"
#include "packages/NetPackageFactory.h"
#include "records/SerializerContainer.h"

#include <boost/intrusive_ptr.hpp>

namespace packagestest
{
// The package the factory makes of the body, or null for an unknown kind;
// XBadPackageData passes out.
inline CorePackageTypes::CPackagePtr Receive(CorePackageTypes::PackageKey key, const Bytes& body,
                                             int32_t encoding = 3)
{
    CSerializerContainer serializers;
    CorePackageTypes::CPackagePtr out;
    CorePackageTypes::GetNetPackageFactory().Create(out, key, body.data(), static_cast<uint32_t>(body.size()),
                                                    serializers, encoding);
    return out;
}

// The received package as its kind P (registered under P::Key()).
template <typename P> boost::intrusive_ptr<P> ReceiveAs(const Bytes& body, int32_t encoding = 3)
{
    CorePackageTypes::CPackagePtr made = Receive(P::Key(), body, encoding);
    return boost::intrusive_ptr<P>(dynamic_cast<P*>(made.get()));
}

// Decodes a body into a fresh package of kind P without the factory (for
// kinds the client does not register); false when the body does not read.
template <typename P> bool DecodeInto(P& package, const Bytes& body, int32_t encoding = 3)
{
    CSerializerContainer serializers;
    try
    {
        package.Deserialise(body.data(), static_cast<uint32_t>(body.size()), serializers, encoding);
        return true;
    }
    catch (const CorePackageTypes::CPackage::XBadPackageData&)
    {
        return false;
    }
}

inline Bytes EncodeBody(CorePackageTypes::CPackage& package, int32_t encoding = 3)
{
    CSerializerContainer serializers;
    return Encode(package, serializers, encoding);
}
}
