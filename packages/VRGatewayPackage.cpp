#include "packages/VRGatewayPackage.h"

#include "packages/OwnBody.h"
#include "packages/SecretText.h"
#include "platform/security/SecureWipe.h"

using namespace CorePackageTypes;

template <uint8_t TypeId, bool StdTexts>
CVRGatewayPackage<TypeId, StdTexts>::CVRGatewayPackage(int32_t upstreamServerId, int32_t userId,
                                                       std::wstring firstText, std::wstring secondText)
    : m_userId(userId), m_upstreamServerId(upstreamServerId), m_firstText(std::move(firstText)),
      m_secondText(std::move(secondText))
{
}

template <uint8_t TypeId, bool StdTexts>
CVRGatewayPackage<TypeId, StdTexts>::CVRGatewayPackage(const uint8_t* body, uint32_t length,
                                                       CSerializerContainer& serializers, const int32_t& encoding)
{
    if (!ReadOwnBody(body, length, serializers, encoding, [this](CBlobField& blob) { return Read(blob); }))
    {
        Wipe();
        throw CPackage::XBadPackageData();
    }
}

template <uint8_t TypeId, bool StdTexts> CVRGatewayPackage<TypeId, StdTexts>::~CVRGatewayPackage()
{
    Wipe();
}

template <uint8_t TypeId, bool StdTexts> void CVRGatewayPackage<TypeId, StdTexts>::Wipe() noexcept
{
    // The first text of an account request is a login name; wiping it as
    // well costs nothing.
    platform::SecureWipe(m_firstText);
    platform::SecureWipe(m_secondText);
}

template <uint8_t TypeId, bool StdTexts> CPackagePtr CVRGatewayPackage<TypeId, StdTexts>::Clone() const
{
    return AdoptPackage<CPackage>(new CVRGatewayPackage(*this));
}

template <uint8_t TypeId, bool StdTexts>
bool CVRGatewayPackage<TypeId, StdTexts>::Serialise(CYouLaterAllocator& allocator, uint32_t& length,
                                                    CSerializerContainer& serializers, const int32_t& encoding)
{
    return SerialiseOwnBody(
        allocator, length, serializers, encoding, [this](const CBlobField& blob) { return GetBodySize(blob); },
        [this](CBlobField& blob) { return Write(blob); });
}

template <uint8_t TypeId, bool StdTexts>
uint32_t CVRGatewayPackage<TypeId, StdTexts>::GetBodySize(const CBlobField& blob) const
{
    return 13 + blob.GetStringSize(m_firstText) + blob.GetStringSize(m_secondText);
}

template <uint8_t TypeId, bool StdTexts> bool CVRGatewayPackage<TypeId, StdTexts>::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteInt32(m_upstreamServerId) &&
           blob.WriteInt32(m_userId) && WriteSecretText(blob, m_firstText) && WriteSecretText(blob, m_secondText);
}

template <uint8_t TypeId, bool StdTexts> bool CVRGatewayPackage<TypeId, StdTexts>::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadInt32(m_upstreamServerId) ||
        !blob.ReadInt32(m_userId))
        return false;
    if constexpr (StdTexts)
        return blob.ReadStdString(m_firstText) && blob.ReadStdString(m_secondText);
    else
        return blob.ReadString(m_firstText) && blob.ReadString(m_secondText);
}

template class CVRGatewayPackage<101, false>;
template class CVRGatewayPackage<100, true>;

CPackagePtr CVRAddUpstreamAccountPackage::Clone() const
{
    return AdoptPackage<CPackage>(new CVRAddUpstreamAccountPackage(*this));
}

CPackagePtr CVRChangePasswordPackage::Clone() const
{
    return AdoptPackage<CPackage>(new CVRChangePasswordPackage(*this));
}
