#include "packages/GetLoginHistoryPackage.h"

#include "packages/OwnBody.h"

using namespace CorePackageTypes;

CGetLoginHistoryPackage::CGetLoginHistoryPackage(const uint8_t* body, uint32_t length,
                                                 CSerializerContainer& serializers, const int32_t& encoding)
{
    if (!ReadOwnBody(body, length, serializers, encoding, &ReadVersionOnlySection))
        throw XBadPackageData();
}

CGetLoginHistoryPackage::~CGetLoginHistoryPackage() = default;

CPackagePtr CGetLoginHistoryPackage::Clone() const
{
    return AdoptPackage<CPackage>(new CGetLoginHistoryPackage(*this));
}

bool CGetLoginHistoryPackage::Serialise(CYouLaterAllocator& allocator, uint32_t& length,
                                        CSerializerContainer& serializers, const int32_t& encoding)
{
    return SerialiseOwnBody(
        allocator, length, serializers, encoding, [](const CBlobField&) { return kVersionOnlySectionSize; },
        &WriteVersionOnlySection);
}
