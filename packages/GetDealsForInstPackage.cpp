#include "packages/GetDealsForInstPackage.h"

#include "packages/PackageBody.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

CGetDealsForInstPackage::CGetDealsForInstPackage(const CInstLocator& instrument, uint32_t dealCount)
    : m_instrument(instrument), m_dealCount(dealCount)
{
}

CGetDealsForInstPackage::CGetDealsForInstPackage(const uint8_t* data, uint32_t length,
                                                 CSerializerContainer& serializers, const int32_t& encoding)
    : m_dealCount(0)
{
    if (!CorePackageTypes::ReadLentBody(data, length, serializers, encoding,
                                        [this](CBlobField& target) { return Read(target); }))
        throw XBadPackageData();
}

CGetDealsForInstPackage::CGetDealsForInstPackage(const CGetDealsForInstPackage& other) = default;

CGetDealsForInstPackage::~CGetDealsForInstPackage() = default;

CPackagePtr CGetDealsForInstPackage::Clone() const
{
    return AdoptPackage<CPackage>(new CGetDealsForInstPackage(*this));
}

bool CGetDealsForInstPackage::Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                                        CSerializerContainer& serializers, const int32_t& encoding)
{
    CBlobField blob(&serializers, encoding);
    return CorePackageTypes::SerialiseIntoAllocation(blob, allocator, GetSerialisedSize(), length,
                                                     [this](CBlobField& target) { return Write(target); });
}

bool CGetDealsForInstPackage::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && m_instrument.Write(blob) && blob.WriteUInt32(m_dealCount);
}

bool CGetDealsForInstPackage::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version >= kVersion && m_instrument.Read(blob) &&
           blob.ReadUInt32(m_dealCount);
}
