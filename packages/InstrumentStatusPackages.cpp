#include "packages/InstrumentStatusPackages.h"

#include "packages/PackageBody.h"
#include "records/BlobField.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CLentBuffer;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

CGetInstrumentStatusPackage::~CGetInstrumentStatusPackage() = default;

CPackagePtr CGetInstrumentStatusPackage::Clone() const
{
    return AdoptPackage<CPackage>(new CGetInstrumentStatusPackage(*this));
}

CInstrumentStatusPackage::CInstrumentStatusPackage(const uint8_t* data, uint32_t length,
                                                   CSerializerContainer& serializers, const int32_t& encoding)
{
    CBlobField blob(&serializers, encoding);
    bool read = false;
    {
        CLentBuffer lent(blob, data, length);
        CBlobField::CReadableBloblet section(blob);
        uint8_t version = 0;
        read = section.IsValid() && blob.ReadUInt8(version) && version != 0 && m_states.Read(blob);
    }
    if (!read)
        throw XBadPackageData();
}

CInstrumentStatusPackage::~CInstrumentStatusPackage() = default;

CPackagePtr CInstrumentStatusPackage::Clone() const
{
    return AdoptPackage<CPackage>(new CInstrumentStatusPackage(*this));
}

bool CInstrumentStatusPackage::Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                                         CSerializerContainer& serializers, const int32_t& encoding)
{
    CBlobField blob(&serializers, encoding);
    const uint32_t size = 5 + m_states.GetSerializedSize(blob);
    return CorePackageTypes::SerialiseIntoAllocation(blob, allocator, size, length, [this](CBlobField& target) {
        CBlobField::CWritableBloblet section(target);
        return section.IsValid() && target.WriteUInt8(kVersion) && m_states.Write(target);
    });
}
