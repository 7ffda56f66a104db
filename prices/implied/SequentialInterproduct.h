#pragma once
// Product spreads: a combination whose combination and legs each trade
// period by period as sequential instruments over a shared sequence (product
// A minus product B, every month). The combination rule applies to every
// period apart: for a period the relation ties together the single-period
// prices of the combination's and the legs' sequential instruments. A
// period's combination relations are made the first time one of its prices
// changes.

#include "prices/implied/ComboRel.h"
#include "prices/implied/InstCal.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CSequence;

namespace DuviZode
{
class CSequentialInterproduct : public CInstCal
{
public:
    // The template's entries name the sequential instruments with kind 0x101
    // and the sequence, no item; the sequence must outlive the relation.
    CSequentialInterproduct(std::shared_ptr<const CComboRel> combination, const CSequence& sequence,
                            uint32_t firstPosition);
    ~CSequentialInterproduct() override;

    const CRelationship& GetRelationship() const override { return *m_template; }
    void RegisterSources(CPriceSubscriber& subscriber) override;
    void Recalculate(CCalsClient& client, const CChangedInstruments& changed) override;
    void Rebuild(CCalsClient& client) override;
    void Withdraw(CCalsClient& client) override;
    ESourceKind ListSources(const CInstLocator& locator, int32_t side, CSourceList& out) const override;
    bool CheckDealLegs(CDealInfoNode& node, const CDealInfoNode::CLegAcceptor& acceptor) const override;
    bool PriceDeal(CCalsClient& client, CDealInfoNode& implied, CDealInfoNode& target) const override;

    // The periods made so far (empty places included).
    size_t GetPeriodCount() const noexcept { return m_periods.size(); }

private:
    using CLegSet = std::vector<std::unique_ptr<CAtomicLeg>>;

    // The period's legs, made on first use; null for an item outside the
    // covered periods.
    CLegSet* PeriodOf(CCalsClient& client, uint32_t itemId);
    void RecalculatePeriods(CCalsClient& client, const std::vector<uint32_t>& items);
    // The template entry at the index for the period's item.
    CInstLocator PeriodLocator(size_t entry, uint32_t itemId) const;

    std::shared_ptr<const CComboRel> m_template;
    const CSequence& m_sequence;
    uint32_t m_firstPosition;
    std::deque<std::unique_ptr<CLegSet>> m_periods;
};
}
