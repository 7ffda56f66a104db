#pragma once
// Turns a received family, type id and body into the package object of that
// kind. One factory serves the process: its base kinds are registered when it
// is first used, the other layers register theirs during start-up before the
// first connection opens, and afterwards connection threads only read it.
//
// Kinds the client only sends are not registered: receiving one is an unknown
// kind. The client's internal packages (family 6) are never made from
// received bytes, whatever is registered.

#include "foundation/Exception.h"
#include "packages/NetPackage.h"
#include "packages/Package.h"
#include "packages/PackageKey.h"

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>

class CSerializerContainer;

namespace CorePackageTypes
{
class INetPackageFactory
{
public:
    // Makes the package of one kind from a received body into out, or throws
    // the kind's XBadPackageData (the half-made package is deleted).
    using Creator = std::function<void(CPackagePtr& out, const uint8_t* body, uint32_t length,
                                       CSerializerContainer& serializers, const int32_t& encoding)>;

    // Registering an internal (family 6) kind is a programming error.
    class XInternalKind : public kx::_std_exception<std::logic_error>
    {
    public:
        XInternalKind() : kx::_std_exception<std::logic_error>(L"Internal packages cannot be received") {}
    };

    INetPackageFactory() = default;
    INetPackageFactory(const INetPackageFactory&) = delete;
    INetPackageFactory& operator=(const INetPackageFactory&) = delete;
    virtual ~INetPackageFactory();

    // Stores the creator of the key; a second registration replaces the first.
    void Register(PackageKey key, Creator creator);
    // Sets out to the new package, or to null for an unknown kind, a kind
    // without a creator and any internal kind; body read failures pass out.
    void Create(CPackagePtr& out, PackageKey key, const uint8_t* body, uint32_t length,
                CSerializerContainer& serializers, const int32_t& encoding) const;
    bool IsRegistered(PackageKey key) const;

private:
    std::map<PackageKey, Creator> m_creators;
};

// The process-wide factory with the base kinds registered.
class CNetPackageFactory : public INetPackageFactory
{
public:
    CNetPackageFactory();
    ~CNetPackageFactory() override;
};

// Made on the first call and destroyed at process exit.
CNetPackageFactory& GetNetPackageFactory();

// Creator of a kind whose body goes through its blob: default construction,
// then Deserialise.
template <typename P>
void CreateNetPackage(CPackagePtr& out, const uint8_t* body, uint32_t length, CSerializerContainer& serializers,
                      const int32_t& encoding)
{
    auto package = AdoptPackage(new P());
    package->Deserialise(body, length, serializers, encoding);
    out = std::move(package);
}

// Creator of a kind that reads its body in its reading constructor.
template <typename P>
void CreateReadPackage(CPackagePtr& out, const uint8_t* body, uint32_t length, CSerializerContainer& serializers,
                       const int32_t& encoding)
{
    out = AdoptPackage<CPackage>(new P(body, length, serializers, encoding));
}

// Registers the kind P under its own key with the creator of its shape.
template <typename P> void RegisterPackageKind(INetPackageFactory& factory)
{
    if constexpr (std::is_base_of_v<CNetPackage, P>)
        factory.Register(P::Key(), &CreateNetPackage<P>);
    else
        factory.Register(P::Key(), &CreateReadPackage<P>);
}
}
