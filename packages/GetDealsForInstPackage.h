#pragma once
// The per-instrument deals query (3/120): a session asks for the most recent
// deals of one instrument, at most the deal count. Only sent; the server
// answers with 3/115.
//
// Body: section, version 1, the instrument locator's section, the deal count
// (unsigned 32-bit).

#include "packages/TypedPackage.h"
#include "records/InstLocator.h"

#include <cstdint>

class CGetDealsForInstPackage : public CorePackageTypes::CTypedPackage<3, 120, CorePackageTypes::CPackage>
{
public:
    static constexpr uint8_t kVersion = 1;

    explicit CGetDealsForInstPackage(const CInstLocator& instrument = CInstLocator(), uint32_t dealCount = 0);
    // Reads a body; XBadPackageData when it does not read.
    CGetDealsForInstPackage(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                            const int32_t& encoding);
    CGetDealsForInstPackage(const CGetDealsForInstPackage& other);
    ~CGetDealsForInstPackage() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    bool Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                   CSerializerContainer& serializers, const int32_t& encoding) override;
    // 9 + the locator's 29.
    static constexpr uint32_t GetSerialisedSize() noexcept { return 9 + CInstLocator::GetSerializedSize(); }

    const CInstLocator& GetInstrument() const noexcept { return m_instrument; }
    uint32_t GetDealCount() const noexcept { return m_dealCount; }

private:
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);

    CInstLocator m_instrument;
    uint32_t m_dealCount;
};
