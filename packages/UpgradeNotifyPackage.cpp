#include "packages/UpgradeNotifyPackage.h"

#include "packages/OwnBody.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

CUpgradeNotifyPackage::CUpgradeNotifyPackage(const uint8_t* body, uint32_t length,
                                             CSerializerContainer& serializers, const int32_t& encoding)
{
    Deserialise(body, length, serializers, encoding);
}

CUpgradeNotifyPackage::~CUpgradeNotifyPackage() = default;

CPackagePtr CUpgradeNotifyPackage::Clone() const
{
    return AdoptPackage<CPackage>(new CUpgradeNotifyPackage(*this));
}

uint32_t CUpgradeNotifyPackage::GetSerialisedSize() const
{
    return BaseSerialisedSize() + CorePackageTypes::kVersionOnlySectionSize;
}

bool CUpgradeNotifyPackage::WriteBody()
{
    return BeginWrite() && CorePackageTypes::WriteVersionOnlySection(*this);
}

bool CUpgradeNotifyPackage::ReadBody()
{
    return BeginRead() && CorePackageTypes::ReadVersionOnlySection(*this);
}
