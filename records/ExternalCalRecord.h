#pragma once
// An implied price that the server calculated (kind 5), as the server
// announces it: its constituents are named by price locator and resolved
// against the session's prices later. It carries the deal allocator the
// server chose, and a flag and a ratio that it keeps and passes on.

#include "records/CalculatedZqRecord.h"
#include "records/ExternalCalDealAllocator.h"

#include <memory>

namespace DuviZode
{
class CExternalCalRecord : public CCalculatedZqRecord
{
public:
    static constexpr uint8_t kVersion = 3;

    // An empty record of kind 5 with a directly aggressing allocator.
    CExternalCalRecord();
    // A deep copy, the allocator cloned.
    CExternalCalRecord(const CExternalCalRecord& other);
    ~CExternalCalRecord() override;

    // A section: version 3, the calculated part, the allocator (from version
    // 2), the flag and the ratio (from version 3). A version-1 record gets a
    // directly aggressing allocator.
    bool Deserialise(CBlobField& blob) override;
    bool Serialise(CBlobField& blob) const override;
    uint32_t GetSerialisedSize(CBlobField& blob) const override;

    std::unique_ptr<CCalculatedZqRecord> CloneCalculated() const override;
    CRatio GetRatio() const override { return m_ratio; }
    bool GetFlag() const override { return m_flag; }
    // An owning entry on a clone of the price.
    std::shared_ptr<CConstituent> MakeConstituentEntry(const CCalculatedZqRecord& price) const override;

    const CExternalCalDealAllocator& GetDealAllocator() const noexcept { return *m_allocator; }
    void SetDealAllocator(std::unique_ptr<CExternalCalDealAllocator> allocator);
    void SetFlag(bool flag) noexcept { m_flag = flag; }
    void SetRatio(const CRatio& ratio) noexcept { m_ratio = ratio; }

private:
    std::unique_ptr<CExternalCalDealAllocator> m_allocator;
    bool m_flag = false;
    CRatio m_ratio;
};
}
