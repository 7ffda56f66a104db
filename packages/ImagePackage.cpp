#include "packages/ImagePackage.h"

namespace ServerInfoPackages
{
CImagePackage::~CImagePackage() = default;

CorePackageTypes::CPackagePtr CImagePackage::Clone() const
{
    return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CImagePackage(*this));
}

uint32_t CImagePackage::GetSerialisedSize() const
{
    return BaseSerialisedSize() + 10 + GetStringSize(m_imageName) + static_cast<uint32_t>(m_imageBytes.size());
}

bool CImagePackage::WriteBody()
{
    if (!BeginWrite())
        return false;
    CWritableBloblet section(*this);
    return section.IsValid() && WriteUInt8(kVersion) && WriteUInt8(m_imageKind) && WriteString(m_imageName) &&
           WriteByteVector(m_imageBytes);
}

bool CImagePackage::ReadBody()
{
    if (!BeginRead())
        return false;
    CReadableBloblet section(*this);
    uint8_t version = 0;
    return section.IsValid() && ReadUInt8(version) && version >= kMinimumVersion && ReadUInt8(m_imageKind) &&
           ReadString(m_imageName) && ReadSizedBytes(m_imageBytes);
}
}
