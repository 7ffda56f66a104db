#include "packages/NetPackageFactory.h"

#include "packages/TSCommand.h"

namespace CorePackageTypes
{
INetPackageFactory::~INetPackageFactory() = default;

void INetPackageFactory::Register(PackageKey key, Creator creator)
{
    if (key.family == PackageFamilyInternal)
        throw XInternalKind();
    m_creators.insert_or_assign(key, std::move(creator));
}

void INetPackageFactory::Create(CPackagePtr& out, PackageKey key, const uint8_t* body, uint32_t length,
                                CSerializerContainer& serializers, const int32_t& encoding) const
{
    out.reset();
    if (key.family == PackageFamilyInternal)
        return;
    const auto found = m_creators.find(key);
    if (found == m_creators.end() || !found->second)
        return;
    CPackagePtr made;
    found->second(made, body, length, serializers, encoding);
    out = std::move(made);
}

bool INetPackageFactory::IsRegistered(PackageKey key) const
{
    const auto found = m_creators.find(key);
    return found != m_creators.end() && found->second;
}

// The base kinds, in registration order.
CNetPackageFactory::CNetPackageFactory()
{
    RegisterPackageKind<CTSCommand>(*this);
}

CNetPackageFactory::~CNetPackageFactory() = default;

CNetPackageFactory& GetNetPackageFactory()
{
    static CNetPackageFactory factory;
    return factory;
}
}
