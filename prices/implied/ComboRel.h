#pragma once
// Combinations: a combination instrument is a weighted set of legs (A minus
// B, A minus twice B), and its own price and its legs' prices imply each
// other. CComboRel holds the entries (the combination first, then its legs)
// and is the relationship and source predicate of every price its legs
// produce; one CAtomicLeg per calculable entry calculates that entry's
// implied bid and ask from the best prices of all the other entries. Product
// spreads use the same classes period by period.

#include "prices/implied/InstCal.h"
#include "prices/implied/Relationship.h"
#include "staticdata/instruments/Ratio.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace InstrumentProperties
{
class CRecord;
}

namespace DuviZode
{
class CSystemCalRecord;

class CComboRel : public CRelationship
{
public:
    // Entry flags.
    static constexpr uint32_t Direction = 0x1;
    static constexpr uint32_t Reciprocal = 0x2; // enters as the reciprocal of its weighted value
    static constexpr uint32_t Calculated = 0x4;  // an implied price is calculated for the entry
    static constexpr uint32_t ComboPlain = 0x8;  // the combination counts as a plain leg for it

    struct CLegEntry
    {
        const InstrumentProperties::CRecord* properties = nullptr;
        CInstLocator locator;
        Instruments::CRatio32 ratio{1, 1};
        uint32_t flags = 0;
    };
    using CEntries = std::vector<CLegEntry>;

    class XEmpty : public kx::_std_exception<std::invalid_argument>
    {
    public:
        XEmpty() : kx::_std_exception<std::invalid_argument>(L"A combination relation needs at least one entry.") {}
    };

    explicit CComboRel(CEntries entries);

    const CEntries& GetEntries() const noexcept { return m_entries; }
    // The side of entry k's price in the implied price of entry n on the
    // side: the same side when exactly one of them is the combination and
    // their directions agree, or neither is and their directions differ.
    int32_t LegSide(size_t n, size_t k, int32_t side) const noexcept;
    // The entry used at a position of the walk for entry n (entry 0 at n).
    size_t EntryAt(size_t position, size_t n) const noexcept { return position == n ? 0 : position; }
    // The sources of entry n's implied price on the side.
    CInstCal::ESourceKind ListSources(size_t n, int32_t side, CInstCal::CSourceList& out) const;
    // The deal price of the target node (the implied node of entry n or one
    // of its legs) from the other nodes.
    bool PriceDeal(CCalsClient& client, size_t n, CDealInfoNode& implied, CDealInfoNode& target) const;

private:
    CEntries m_entries;
};

class CAtomicLeg : public CInstCal
{
public:
    CAtomicLeg(std::shared_ptr<const CComboRel> combination, size_t entry);
    ~CAtomicLeg() override;

    const CRelationship& GetRelationship() const override { return *m_combination; }
    // Every entry but its own.
    void RegisterSources(CPriceSubscriber& subscriber) override;
    // The ask, then the bid; unchanged legs leave the published price alone.
    void Recalculate(CCalsClient& client, const CChangedInstruments& changed) override;
    // The ask, then the bid, published again even with unchanged legs.
    void Rebuild(CCalsClient& client) override;
    void Withdraw(CCalsClient& client) override;
    ESourceKind ListSources(const CInstLocator& locator, int32_t side, CSourceList& out) const override;
    bool CheckDealLegs(CDealInfoNode& node, const CDealInfoNode::CLegAcceptor& acceptor) const override;
    bool PriceDeal(CCalsClient& client, CDealInfoNode& implied, CDealInfoNode& target) const override;

    size_t GetEntry() const noexcept { return m_entry; }

private:
    void Evaluate(CCalsClient& client, int32_t side, bool changed);

    std::shared_ptr<const CComboRel> m_combination;
    std::unique_ptr<CSystemCalRecord> m_bid;
    std::unique_ptr<CSystemCalRecord> m_ask;
    size_t m_entry;
};
}
