#pragma once
// Period aggregation: implied prices for the periods of an aggregate sequence
// (quarters, say) of a sequential instrument from the prices of the shorter
// periods of a component sequence (months) that exactly cover each of them.
// An aggregate period's implied price is the average of its components'
// prices weighted by the components' weights.

#include "prices/implied/InstCal.h"
#include "prices/implied/Relationship.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class CSequence;
class CSequenceItem;
namespace InstrumentProperties
{
class CRecord;
}

namespace DuviZode
{
class CSystemCalRecord;

class CPeriodAggregation : public CInstCal, public CRelationship
{
public:
    // From the component sequence to the aggregate sequence (both must
    // outlive the relation), from the aggregate period at the position.
    CPeriodAggregation(uint32_t instrumentId, const CSequence& components, const CSequence& aggregate,
                       uint32_t firstAggregatePosition);
    ~CPeriodAggregation() override;

    const CRelationship& GetRelationship() const override { return *this; }
    void RegisterSources(CPriceSubscriber& subscriber) override;
    void Recalculate(CCalsClient& client, const CChangedInstruments& changed) override;
    void Rebuild(CCalsClient& client) override;
    void Withdraw(CCalsClient& client) override;
    ESourceKind ListSources(const CInstLocator& locator, int32_t side, CSourceList& out) const override;
    bool CheckDealLegs(CDealInfoNode& node, const CDealInfoNode::CLegAcceptor& acceptor) const override;
    bool PriceDeal(CCalsClient& client, CDealInfoNode& implied, CDealInfoNode& target) const override;

private:
    using CSlot = std::unique_ptr<CSystemCalRecord>;
    struct CEntry
    {
        const InstrumentProperties::CRecord* properties = nullptr;
        CSlot bid;
        CSlot ask;
    };

    // The first component period starting (last: ending) at or after the
    // aggregate's start (end); null unless it starts (ends) exactly there.
    const CSequenceItem* FindComponent(const CSequenceItem& aggregate, bool last) const;
    // The positions of the first and last component periods of the aggregate
    // period; none unless components begin at its start and end at its end.
    std::optional<std::pair<uint32_t, uint32_t>> FindComponents(const CSequenceItem& aggregate) const;
    static bool Belongs(const CSequenceItem& component, const CSequenceItem& aggregate) noexcept;
    bool CheckComponent(uint32_t itemId);
    // False when the entry has no aggregate period or no components in
    // the table (nothing evaluated).
    bool EvaluateEntry(CCalsClient& client, size_t index, uint32_t mask);
    void EvaluateSide(CCalsClient& client, CEntry& entry, const CSequenceItem& aggregate, uint32_t first,
                      uint32_t last, int32_t side);

    uint32_t m_instrumentId;
    const CSequence& m_components;
    const CSequence& m_aggregate;
    uint32_t m_firstAggregatePosition;
    int64_t m_firstComponentPosition = -1;
    std::vector<CEntry> m_entries;
    bool m_rebuilding = false; // within Rebuild
    std::vector<const InstrumentProperties::CRecord*> m_componentProperties;
    std::set<uint32_t> m_checked;
};
}
