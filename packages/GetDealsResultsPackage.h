#pragma once
// The deals results (3/115): the server's answer to a deals query (3/114 or
// 3/120), the deal records together with the orders that produced each deal.
// Only received.
//
// Body: section, version 1, entry count (signed 32-bit), then per entry the
// deal record in its own blob form, the source id (unsigned) and four 32-bit
// values: the aggressor order's reference value and price id, then the
// initiator order's. The two orders share the source id as their engine.

#include "packages/TypedPackage.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDealRecord;

class CGetDealsResultsPackage : public CorePackageTypes::CTypedPackage<3, 115, CorePackageTypes::CPackage>
{
public:
    using CDealList = std::vector<std::shared_ptr<CDealRecord>>;

    static constexpr uint8_t kVersion = 1;
    // The source id and the four values after each deal record.
    static constexpr uint32_t kEntryTailSize = 20;

    CGetDealsResultsPackage();
    // Reads a body; XBadPackageData when it, or any entry, does not read. A
    // count of 0 or less is an empty list.
    CGetDealsResultsPackage(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                            const int32_t& encoding);
    // Shares the deals.
    CGetDealsResultsPackage(const CGetDealsResultsPackage& other);
    ~CGetDealsResultsPackage() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // Each entry takes its values from the deal's initiator and aggressor
    // order references (zeros when absent).
    bool Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                   CSerializerContainer& serializers, const int32_t& encoding) override;
    // 9 + for each deal its record's size + 20, with the blob's serializers.
    uint32_t GetSerialisedSize(CBlobField& blob) const;

    const CDealList& GetDeals() const noexcept { return m_deals; }
    CDealList& GetDeals() noexcept { return m_deals; }

private:
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);

    CDealList m_deals;
};
