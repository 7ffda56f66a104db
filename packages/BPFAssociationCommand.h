#pragma once
// The request for the broker price-format associations (family 3, type id
// 106): a body of its own version byte only. The server answers with the list
// of associations (family 3, type id 107).

#include "packages/TypedPackage.h"

#include <cstdint>

class CSerializerContainer;

class CBPFAssociationCommand : public CorePackageTypes::CTypedPackage<3, 106, CorePackageTypes::CPackage>
{
public:
    static constexpr uint8_t kVersion = 1;
    // The section's length word and the version byte.
    static constexpr uint32_t kBodySize = 5;

    CBPFAssociationCommand() = default;
    // Reads a received body; throws CPackage::XBadPackageData when the
    // section is missing or its version is 0.
    CBPFAssociationCommand(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                           const int32_t& encoding);
    CBPFAssociationCommand(const CBPFAssociationCommand& other) = default;
    ~CBPFAssociationCommand() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // The 5-byte body: length 1, version 1.
    bool Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                   CSerializerContainer& serializers, const int32_t& encoding) override;
};
