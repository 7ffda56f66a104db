#include "packages/BPFAssociationCommand.h"

#include "packages/PackageBody.h"
#include "records/BlobField.h"

CBPFAssociationCommand::CBPFAssociationCommand(const uint8_t* data, uint32_t length,
                                               CSerializerContainer& serializers, const int32_t& encoding)
{
    CBlobField blob(&serializers, encoding);
    bool read = false;
    {
        CorePackageTypes::CLentBuffer lent(blob, data, length);
        CBlobField::CReadableBloblet section(blob);
        uint8_t version = 0;
        read = section.IsValid() && blob.ReadUInt8(version) && version != 0;
    }
    if (!read)
        throw XBadPackageData();
}

CBPFAssociationCommand::~CBPFAssociationCommand() = default;

CorePackageTypes::CPackagePtr CBPFAssociationCommand::Clone() const
{
    return CorePackageTypes::AdoptPackage<CorePackageTypes::CPackage>(new CBPFAssociationCommand(*this));
}

bool CBPFAssociationCommand::Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                                       CSerializerContainer& serializers, const int32_t& encoding)
{
    CBlobField blob(&serializers, encoding);
    return CorePackageTypes::SerialiseIntoAllocation(blob, allocator, kBodySize, length, [](CBlobField& target) {
        CBlobField::CWritableBloblet section(target);
        return section.IsValid() && target.WriteUInt8(kVersion);
    });
}
