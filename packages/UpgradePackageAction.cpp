#include "packages/UpgradePackageAction.h"

#include "packages/PackageBody.h"
#include "records/BlobField.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

namespace
{
// The section's length word and the version byte.
constexpr uint32_t kHeadSize = 5;
}

CUpgradePackageAction::CUpgradePackageAction(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                                             const int32_t& encoding)
{
    const bool read = CorePackageTypes::ReadLentBody(data, length, serializers, encoding, [this](CBlobField& blob) {
        CBlobField::CReadableBloblet section(blob);
        uint8_t version = 0;
        return section.IsValid() && blob.ReadUInt8(version) && version != 0 && m_record.Deserialise(blob);
    });
    if (!read)
        throw XBadPackageData();
}

CUpgradePackageAction::~CUpgradePackageAction() = default;

CPackagePtr CUpgradePackageAction::Clone() const
{
    return AdoptPackage<CPackage>(new CUpgradePackageAction(*this));
}

bool CUpgradePackageAction::Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                                      CSerializerContainer& serializers, const int32_t& encoding)
{
    CBlobField blob(&serializers, encoding);
    const uint32_t size = m_record.GetSerialisedSize(blob) + kHeadSize;
    return CorePackageTypes::SerialiseIntoAllocation(blob, allocator, size, length, [this](CBlobField& target) {
        CBlobField::CWritableBloblet section(target);
        return section.IsValid() && target.WriteUInt8(kVersion) && m_record.Serialise(target);
    });
}
