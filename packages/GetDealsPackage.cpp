#include "packages/GetDealsPackage.h"

#include "packages/PackageBody.h"

using CorePackageTypes::AdoptPackage;
using CorePackageTypes::CPackage;
using CorePackageTypes::CPackagePtr;

CGetDealsPackage::CGetDealsPackage(const CDealsQueryRecord& query) : m_query(query) {}

CGetDealsPackage::CGetDealsPackage(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                                   const int32_t& encoding)
{
    if (!CorePackageTypes::ReadLentBody(data, length, serializers, encoding,
                                        [this](CBlobField& target) { return m_query.Read(target); }))
        throw XBadPackageData();
}

CGetDealsPackage::CGetDealsPackage(const CGetDealsPackage& other) = default;

CGetDealsPackage::~CGetDealsPackage() = default;

CPackagePtr CGetDealsPackage::Clone() const
{
    return AdoptPackage<CPackage>(new CGetDealsPackage(*this));
}

bool CGetDealsPackage::Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                                 CSerializerContainer& serializers, const int32_t& encoding)
{
    CBlobField blob(&serializers, encoding);
    return CorePackageTypes::SerialiseIntoAllocation(blob, allocator, GetSerialisedSize(), length,
                                                     [this](CBlobField& target) { return m_query.Write(target); });
}
