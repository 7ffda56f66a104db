#include "packages/NetPackageBundle.h"

#include "packages/NetPackageFactory.h"
#include "packages/PackageBody.h"

#include <cstring>

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CNetPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;
using CorePackageTypes::kEmbeddedPackageHeaderSize;

namespace
{
// Section length, version, family, type id, count.
constexpr uint32_t kBundleFixedSize = 17;

uint32_t LoadBundleUInt32(const uint8_t* p) noexcept
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
}

CNetPackageBundle::CNetPackageBundle(const CNetPackageBundle& other)
    : CTypedPackage(other), m_innerFamily(other.m_innerFamily), m_innerTypeId(other.m_innerTypeId)
{
    for (const CNetPackagePtr& package : other.m_packages)
        m_packages.push_back(boost::static_pointer_cast<CNetPackage>(package->Clone()));
}

CNetPackageBundle::~CNetPackageBundle() = default;

CPackagePtr CNetPackageBundle::Clone() const
{
    return AdoptPackage<CPackage>(new CNetPackageBundle(*this));
}

uint32_t CNetPackageBundle::GetSerialisedSize() const
{
    uint64_t size = kBundleFixedSize;
    for (const CNetPackagePtr& package : m_packages)
        size += kEmbeddedPackageHeaderSize + package->GetSerialisedSize();
    // A size beyond 32 bits cannot be sent; writing then fails for lack of room.
    return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

bool CNetPackageBundle::WriteBody()
{
    if (m_packages.size() > INT32_MAX)
        return false;
    CWritableBloblet section(*this);
    if (!section.IsValid() || !WriteUInt8(kVersion) || !WriteInt32(m_innerFamily) || !WriteInt32(m_innerTypeId) ||
        !WriteInt32(static_cast<int32_t>(m_packages.size())))
        return false;
    for (const CNetPackagePtr& package : m_packages)
        if (!WriteElement(*package))
            return false;
    return true;
}

bool CNetPackageBundle::WriteElement(CNetPackage& package)
{
    package.SetStringEncoding(GetStringEncoding());
    const uint32_t size = package.GetSerialisedSize();
    if (size > GetRemaining() || GetRemaining() - size < kEmbeddedPackageHeaderSize ||
        !CorePackageTypes::WriteEmbeddedPackageHeader(*this, m_innerFamily, m_innerTypeId,
                                                      kEmbeddedPackageHeaderSize + size))
        return false;
    const uint32_t start = GetPosition();
    bool written = false;
    uint32_t used = 0;
    {
        CorePackageTypes::CLentBuffer lent(package, GetData() + start, size);
        package.SetSerializerContainer(GetSerializerContainer());
        written = package.WriteBody();
        used = package.GetPosition();
    }
    if (!written)
        return false;
    std::memset(GetData() + start + used, 0, size - used);
    return SetPosition(start + size);
}

bool CNetPackageBundle::ReadBody()
{
    if (!BeginRead())
        return false;
    m_packages.clear();
    CReadableBloblet section(*this);
    uint8_t version = 0;
    int32_t family = 0, typeId = 0, count = 0;
    if (!section.IsValid() || !ReadUInt8(version) || version < kVersion || !ReadInt32(family) ||
        !ReadInt32(typeId) || !ReadInt32(count) || count < 0 ||
        static_cast<uint64_t>(count) * kEmbeddedPackageHeaderSize > GetRemaining())
        return false;
    m_innerFamily = static_cast<uint8_t>(family);
    m_innerTypeId = static_cast<uint8_t>(typeId);
    // Bundles inside bundles would nest without limit: no server sends them.
    if (IsType(m_innerFamily, m_innerTypeId) && count > 0)
        return false;
    CSerializerContainer* serializers = GetSerializerContainer();
    if (!serializers && count > 0)
        return false;
    const CorePackageTypes::INetPackageFactory& factory = CorePackageTypes::GetNetPackageFactory();
    for (int32_t i = 0; i < count; ++i)
    {
        const uint32_t start = GetPosition();
        if (GetRemaining() < kEmbeddedPackageHeaderSize)
            return false;
        const uint32_t slot = LoadBundleUInt32(GetData() + start);
        if (slot < kEmbeddedPackageHeaderSize || slot > GetRemaining())
            return false;
        CPackagePtr made;
        factory.Create(made, CorePackageTypes::PackageKey(m_innerFamily, m_innerTypeId),
                       GetData() + start + kEmbeddedPackageHeaderSize, slot - kEmbeddedPackageHeaderSize,
                       *serializers, GetStringEncoding());
        SetPosition(start + slot);
        // Only net packages can ride in a bundle; anything else counts as a
        // kind the bundle cannot hold.
        if (auto package = boost::dynamic_pointer_cast<CNetPackage>(made))
            m_packages.push_back(std::move(package));
    }
    return true;
}

void CNetPackageBundle::SetStringEncoding(const int32_t& code)
{
    CNetPackage::SetStringEncoding(code);
    for (const CNetPackagePtr& package : m_packages)
        package->SetStringEncoding(code);
}

bool CNetPackageBundle::SetInnerKind(uint8_t family, uint8_t typeId)
{
    if (m_innerFamily != 0 || m_innerTypeId != 0)
        return false;
    m_innerFamily = family;
    m_innerTypeId = typeId;
    return true;
}

bool CNetPackageBundle::Add(const CNetPackagePtr& package)
{
    if (!package)
        return false;
    package->SetStringEncoding(GetStringEncoding());
    SetInnerKind(package->GetFamily(), package->GetTypeId());
    if (!package->IsType(m_innerFamily, m_innerTypeId))
        return false;
    m_packages.push_back(package);
    return true;
}

CNetPackageBundle::CPackageList::iterator CNetPackageBundle::Erase(CPackageList::iterator position)
{
    auto next = m_packages.erase(position);
    if (m_packages.empty())
        m_innerFamily = m_innerTypeId = 0;
    return next;
}

void CNetPackageBundle::Clear()
{
    m_innerFamily = m_innerTypeId = 0;
    m_packages.clear();
}
