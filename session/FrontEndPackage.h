#pragma once
// Packages the client makes for itself (family 6) to carry work to the window
// thread through the package store: connection progress, internal
// notifications, calls to run. Their owner word is the connector id of the
// session they concern. They are never sent: writing one answers false.

#include "packages/Package.h"

#include <cstdint>

class CFrontEndPackage : public CorePackageTypes::CPackage
{
public:
    static constexpr uint8_t kFamily = 6;

    CFrontEndPackage(uint8_t typeId, uint32_t connectorId) noexcept : CPackage(kFamily, typeId)
    {
        SetOwnerWord(connectorId);
    }
    CFrontEndPackage(const CFrontEndPackage& other) noexcept = default;

    CorePackageTypes::CPackagePtr Clone() const override;
    // Nothing is written: length 0, false.
    bool Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                   CSerializerContainer& serializers, const int32_t& encoding) override;
};
