#pragma once
// A package kind whose body carries nothing but its kind: one section holding
// the version byte 1, 5 bytes in all. Readers take any version from 1 on and
// skip whatever a newer writer appended.

#include "packages/TypedPackage.h"

#include <cstdint>

namespace CorePackageTypes
{
template <uint8_t Family, uint8_t TypeId> class CVersionOnlyPackage : public CTypedPackage<Family, TypeId>
{
public:
    static constexpr uint8_t kVersion = 1;

    uint32_t GetSerialisedSize() const override { return 5; }

    bool WriteBody() override
    {
        CBlobField::CWritableBloblet section(*this);
        return section.IsValid() && this->WriteUInt8(kVersion);
    }

    bool ReadBody() override
    {
        if (!this->BeginRead())
            return false;
        CBlobField::CReadableBloblet section(*this);
        uint8_t version = 0;
        return section.IsValid() && this->ReadUInt8(version) && version >= kVersion;
    }
};
}
