#pragma once
// One upgrade package the server pushes (family 3, type id 105). Decoded on
// receipt and not acted on; the client never sends it.
//
// Body: section, version 1, then the upgrade package record's own section.

#include "packages/TypedPackage.h"
#include "packages/UpgradePackageRecord.h"

#include <cstdint>

class CUpgradePackageAction : public CorePackageTypes::CTypedPackage<3, 105, CorePackageTypes::CPackage>
{
public:
    static constexpr uint8_t kVersion = 1;

    CUpgradePackageAction() = default;
    // Reads a body; XBadPackageData when it, or its record, does not read.
    CUpgradePackageAction(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                          const int32_t& encoding);
    // Copies the record with its items.
    CUpgradePackageAction(const CUpgradePackageAction& other) = default;
    ~CUpgradePackageAction() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // The record's size plus 5 bytes, compression allowed.
    bool Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                   CSerializerContainer& serializers, const int32_t& encoding) override;

    const CUpgradePackageRecord& GetRecord() const noexcept { return m_record; }
    CUpgradePackageRecord& GetRecord() noexcept { return m_record; }

private:
    CUpgradePackageRecord m_record;
};
