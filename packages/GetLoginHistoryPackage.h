#pragma once
// The request for a user's login history (family 3, type id 109): a body of
// one section holding the version byte alone.

#include "packages/TypedPackage.h"

#include <cstdint>

class CSerializerContainer;

class CGetLoginHistoryPackage : public CorePackageTypes::CTypedPackage<3, 109, CorePackageTypes::CPackage>
{
public:
    CGetLoginHistoryPackage() = default;
    // Reads a received body; throws XBadPackageData for a missing or short
    // section or version 0.
    CGetLoginHistoryPackage(const uint8_t* body, uint32_t length, CSerializerContainer& serializers,
                            const int32_t& encoding);
    CGetLoginHistoryPackage(const CGetLoginHistoryPackage& other) = default;
    ~CGetLoginHistoryPackage() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // Five bytes: the section with version 1.
    bool Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                   CSerializerContainer& serializers, const int32_t& encoding) override;
};
