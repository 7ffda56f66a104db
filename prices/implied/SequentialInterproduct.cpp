#include "prices/implied/SequentialInterproduct.h"

#include "prices/implied/CalsClient.h"
#include "records/CalculatedZqRecord.h"
#include "staticdata/instruments/Sequence.h"

#include <set>

namespace DuviZode
{
CSequentialInterproduct::CSequentialInterproduct(std::shared_ptr<const CComboRel> combination,
                                                 const CSequence& sequence, uint32_t firstPosition)
    : m_template(std::move(combination)), m_sequence(sequence), m_firstPosition(firstPosition)
{
}

CSequentialInterproduct::~CSequentialInterproduct() = default;

CInstLocator CSequentialInterproduct::PeriodLocator(size_t entry, uint32_t itemId) const
{
    const CInstLocator& base = m_template->GetEntries()[entry].locator;
    return CInstLocator(base.GetInstrumentId(), base.GetFlags() | CInstLocator::FirstItem, base.GetFirstSequenceId(),
                        itemId, 0);
}

void CSequentialInterproduct::RegisterSources(CPriceSubscriber& subscriber)
{
    for (const CComboRel::CLegEntry& entry : m_template->GetEntries())
        subscriber.Subscribe(entry.locator);
}

CSequentialInterproduct::CLegSet* CSequentialInterproduct::PeriodOf(CCalsClient& client, uint32_t itemId)
{
    const CSequenceItem* item = m_sequence.GetItems().FindItem(itemId);
    if (!item || item->GetPosition() < m_firstPosition)
        return nullptr;
    const size_t index = item->GetPosition() - m_firstPosition;
    if (index >= m_periods.size())
        m_periods.resize(index + 1);
    std::unique_ptr<CLegSet>& period = m_periods[index];
    if (!period)
    {
        CComboRel::CEntries entries = m_template->GetEntries();
        for (size_t k = 0; k < entries.size(); ++k)
        {
            entries[k].locator = PeriodLocator(k, itemId);
            entries[k].properties = &client.GetProperties(entries[k].locator);
        }
        auto combination = std::make_shared<const CComboRel>(std::move(entries));
        auto legs = std::make_unique<CLegSet>();
        for (size_t k = 0; k < combination->GetEntries().size(); ++k)
            if (combination->GetEntries()[k].flags & CComboRel::Calculated)
                legs->push_back(std::make_unique<CAtomicLeg>(combination, k));
        period = std::move(legs);
    }
    return period.get();
}

void CSequentialInterproduct::RecalculatePeriods(CCalsClient& client, const std::vector<uint32_t>& items)
{
    const CChangedInstruments none;
    for (uint32_t item : items)
        if (CLegSet* legs = PeriodOf(client, item))
            for (const auto& leg : *legs)
                leg->Recalculate(client, none);
}

void CSequentialInterproduct::Recalculate(CCalsClient& client, const CChangedInstruments& changed)
{
    std::set<uint32_t> items;
    for (const auto& [locator, mask] : changed)
    {
        if (!locator.HasSequence() || locator.GetFirstSequenceId() != m_sequence.GetSequenceId())
            continue;
        for (const CComboRel::CLegEntry& entry : m_template->GetEntries())
            if (entry.locator.GetInstrumentId() == locator.GetInstrumentId())
            {
                items.insert(locator.GetFirstItemId());
                break;
            }
    }
    RecalculatePeriods(client, std::vector<uint32_t>(items.begin(), items.end()));
}

void CSequentialInterproduct::Rebuild(CCalsClient& client)
{
    std::set<uint32_t> items;
    for (size_t entry = 0; entry < std::min<size_t>(2, m_template->GetEntries().size()); ++entry)
    {
        CCalsClient::CLocators locators;
        client.ListLocators(PeriodLocator(entry, CInstLocator::kWildcard), locators);
        for (const CInstLocator& locator : locators)
            items.insert(locator.GetFirstItemId());
    }
    Withdraw(client);
    RecalculatePeriods(client, std::vector<uint32_t>(items.begin(), items.end()));
}

void CSequentialInterproduct::Withdraw(CCalsClient& client)
{
    for (const auto& period : m_periods)
        if (period)
            for (const auto& leg : *period)
                leg->Withdraw(client);
}

CInstCal::ESourceKind CSequentialInterproduct::ListSources(const CInstLocator& locator, int32_t side,
                                                           CSourceList& out) const
{
    if (!(locator.GetFlags() & CInstLocator::SinglePeriod) || !locator.HasSequence() ||
        locator.GetFirstSequenceId() != m_sequence.GetSequenceId())
        return NotProduced;
    const CComboRel::CEntries& entries = m_template->GetEntries();
    for (size_t n = 0; n < entries.size(); ++n)
    {
        if (entries[n].locator.GetInstrumentId() != locator.GetInstrumentId())
            continue;
        for (size_t position = 1; position < entries.size(); ++position)
        {
            const size_t k = m_template->EntryAt(position, n);
            out.emplace_back(PeriodLocator(k, locator.GetFirstItemId()), m_template->LegSide(n, k, side));
        }
        return n == 0 ? SpreadOrCombination : OutrightOrLeg;
    }
    return NotProduced;
}

bool CSequentialInterproduct::CheckDealLegs(CDealInfoNode& node, const CDealInfoNode::CLegAcceptor& acceptor) const
{
    if (node.GetCalculationKind() != CombinationLegCalculation)
        return false;
    return WalkCombinationLegs(node, PeriodLocator(0, node.GetInstLocator().GetFirstItemId()), acceptor);
}

bool CSequentialInterproduct::PriceDeal(CCalsClient& client, CDealInfoNode& implied, CDealInfoNode& target) const
{
    const CComboRel::CEntries& entries = m_template->GetEntries();
    for (size_t n = 0; n < entries.size(); ++n)
        if (entries[n].locator.GetInstrumentId() == implied.GetInstLocator().GetInstrumentId())
            return m_template->PriceDeal(client, n, implied, target);
    return false;
}
}
