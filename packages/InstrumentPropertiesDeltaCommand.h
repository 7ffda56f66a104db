#pragma once
// The instrument-properties delta command (family 3, type id 110): one
// collection delta, the records added, removed and changed between a base
// and a target version of a server's property set. Its body is one section
// holding the delta in the session's collection-delta form.

#include "packages/Package.h"
#include "packages/PackageKey.h"
#include "records/InstrumentPropertiesCollectionDelta.h"

#include <cstdint>
#include <memory>

namespace InstrumentProperties
{
class CDeltaCommand : public CorePackageTypes::CPackage
{
public:
    static constexpr uint8_t kFamily = 3;
    static constexpr uint8_t kTypeId = 110;
    static constexpr CorePackageTypes::PackageKey Key() noexcept { return {kFamily, kTypeId}; }

    // Takes the delta over (a null one is taken as an empty delta).
    explicit CDeltaCommand(std::unique_ptr<CCollectionDelta> delta);
    // Reads a received body; throws XBadPackageData when it does not read.
    CDeltaCommand(const uint8_t* body, uint32_t length, CSerializerContainer& serializers, const int32_t& encoding);
    // A deep copy of the delta.
    CDeltaCommand(const CDeltaCommand& other);
    CDeltaCommand& operator=(const CDeltaCommand&) = delete;
    ~CDeltaCommand() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    bool Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                   CSerializerContainer& serializers, const int32_t& encoding) override;

    const CCollectionDelta& GetDelta() const noexcept { return *m_delta; }
    CCollectionDelta& GetDelta() noexcept { return *m_delta; }

private:
    std::unique_ptr<CCollectionDelta> m_delta;
};
}
