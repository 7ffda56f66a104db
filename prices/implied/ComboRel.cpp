#include "prices/implied/ComboRel.h"

#include "prices/implied/CalsClient.h"
#include "prices/implied/CounterpartyTracker.h"
#include "prices/implied/RelationSupport.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/SystemCalRecord.h"

namespace DuviZode
{
namespace
{
using CPrice = CZQRecord::CPrice;

CPrice Ratio(const CComboRel::CLegEntry& entry)
{
    return CPrice(entry.ratio.numerator(), entry.ratio.denominator());
}

// The value weighted by the entry's ratio, as the entry enters the sum.
CPrice Term(const CPrice& value, const CComboRel::CLegEntry& entry)
{
    const CPrice weighted = value * Ratio(entry);
    return (entry.flags & CComboRel::Reciprocal) ? CPrice(1) / weighted : weighted;
}

// The entry's own value from the sum of the others' terms.
CPrice Solve(const CPrice& sum, const CComboRel::CLegEntry& entry)
{
    const CPrice value = (entry.flags & CComboRel::Reciprocal) ? CPrice(1) / sum : sum;
    return value / Ratio(entry);
}
}

CComboRel::CComboRel(CEntries entries) : m_entries(std::move(entries))
{
    if (m_entries.empty())
        throw XEmpty();
}

int32_t CComboRel::LegSide(size_t n, size_t k, int32_t side) const noexcept
{
    const bool sameDirection = (m_entries[n].flags & Direction) == (m_entries[k].flags & Direction);
    const bool oneIsCombination = (n == 0) != (k == 0);
    const bool same = oneIsCombination ? sameDirection : (n != 0 && k != 0 && !sameDirection);
    return same ? side : OppositeSide(side);
}

CInstCal::ESourceKind CComboRel::ListSources(size_t n, int32_t side, CInstCal::CSourceList& out) const
{
    for (size_t position = 1; position < m_entries.size(); ++position)
    {
        const size_t k = EntryAt(position, n);
        out.emplace_back(m_entries[k].locator, LegSide(n, k, side));
    }
    return n == 0 ? CInstCal::SpreadOrCombination : CInstCal::OutrightOrLeg;
}

bool CComboRel::PriceDeal(CCalsClient& client, size_t n, CDealInfoNode& implied, CDealInfoNode& target) const
{
    if (m_entries.size() != implied.GetChildCount() + 1)
        return false;
    return RunGuarded([&] {
        CPrice sum;
        const CLegEntry* targetEntry = &m_entries[n];
        for (size_t k = 1; k < m_entries.size(); ++k)
        {
            CDealInfoNode& leg = implied.GetChild(k - 1);
            const CLegEntry& entry = m_entries[k == n ? 0 : k];
            if (&leg == &target)
            {
                targetEntry = &entry;
                continue;
            }
            sum += Term(leg.GetPrice(), entry);
        }
        const CPrice result = &target == &implied ? sum : implied.GetPrice() * Ratio(m_entries[n]) - sum;
        const InstrumentProperties::CRecord& properties = client.GetProperties(target.GetInstLocator());
        target.SetPrice(RoundImpliedPrice(Solve(result, *targetEntry), properties.PriceDisplayFormat.maxDecimals));
        target.SetCalculationKind(CombinationLegCalculation);
    });
}

CAtomicLeg::CAtomicLeg(std::shared_ptr<const CComboRel> combination, size_t entry)
    : m_combination(std::move(combination)), m_entry(entry)
{
}

CAtomicLeg::~CAtomicLeg() = default;

void CAtomicLeg::RegisterSources(CPriceSubscriber& subscriber)
{
    const CComboRel::CEntries& entries = m_combination->GetEntries();
    for (size_t k = 0; k < entries.size(); ++k)
        if (k != m_entry)
            subscriber.Subscribe(entries[k].locator);
}

void CAtomicLeg::Recalculate(CCalsClient& client, const CChangedInstruments&)
{
    Evaluate(client, kAskSide, false);
    Evaluate(client, kBidSide, false);
}

void CAtomicLeg::Rebuild(CCalsClient& client)
{
    Evaluate(client, kAskSide, true);
    Evaluate(client, kBidSide, true);
}

void CAtomicLeg::Withdraw(CCalsClient& client)
{
    WithdrawRecord(client, m_ask.get());
    WithdrawRecord(client, m_bid.get());
}

void CAtomicLeg::Evaluate(CCalsClient& client, int32_t side, bool changed)
{
    const CComboRel& combination = *m_combination;
    const CComboRel::CEntries& entries = combination.GetEntries();
    std::unique_ptr<CSystemCalRecord>& slot = side == kBidSide ? m_bid : m_ask;
    // From the last position down to the first; a missing price withdraws.
    std::vector<const CZQRecord*> prices(entries.size(), nullptr);
    for (size_t position = entries.size(); position-- > 1;)
    {
        const size_t k = combination.EntryAt(position, m_entry);
        const CZQRecord* price = client.FindBestPrice(entries[k].locator, combination.LegSide(m_entry, k, side),
                                                      combination, CNullPredicate::Get());
        if (!price)
        {
            WithdrawRecord(client, slot.get());
            return;
        }
        if (!slot || !slot->HasConstituent(*price))
            changed = true;
        prices[position] = price;
    }
    if (!changed)
        return;
    const CComboRel::CLegEntry& own = entries[m_entry];
    if (IsPublished(slot.get()))
        WithdrawRecord(client, slot.get());
    else if (slot)
        slot->Reset();
    else
        slot = std::make_unique<CSystemCalRecord>(&combination, CombinationLegCalculation, own.locator);

    int32_t ownCompany = 0;
    const bool tracking = client.GetOwnCompanyId(ownCompany);
    CCounterpartyTracker tracker(ownCompany);
    CSystemCalRecord& record = *slot;
    const bool done = RunGuarded([&] {
        CPrice sum;
        for (size_t position = 1; position < entries.size(); ++position)
        {
            const size_t k = combination.EntryAt(position, m_entry);
            const CZQRecord& price = *prices[position];
            sum += Term(CCalculatedZqRecord::GetCalculationValue(price), entries[k]);
            const InstrumentProperties::CRecord& properties =
                entries[k].properties ? *entries[k].properties : client.GetProperties(entries[k].locator);
            record.AddLeg(&price, GetLegProperties(client, price, properties));
            tracker.AddLeg(price, k == 0 && !(own.flags & CComboRel::ComboPlain));
        }
        record.SetSide(side);
        record.SetCalculationPrice(Solve(sum, own));
        record.Finish(own.properties ? *own.properties : client.GetProperties(own.locator));
    });
    if (!done)
    {
        record.Reset();
        return;
    }
    if (tracking)
        tracker.Apply(record);
    PublishRecord(client, record);
}

CInstCal::ESourceKind CAtomicLeg::ListSources(const CInstLocator& locator, int32_t side, CSourceList& out) const
{
    if (!(locator == m_combination->GetEntries()[m_entry].locator))
        return NotProduced;
    return m_combination->ListSources(m_entry, side, out);
}

bool CAtomicLeg::CheckDealLegs(CDealInfoNode& node, const CDealInfoNode::CLegAcceptor& acceptor) const
{
    if (node.GetCalculationKind() != CombinationLegCalculation)
        return false;
    return WalkCombinationLegs(node, m_combination->GetEntries()[0].locator, acceptor);
}

bool CAtomicLeg::PriceDeal(CCalsClient& client, CDealInfoNode& implied, CDealInfoNode& target) const
{
    return m_combination->PriceDeal(client, m_entry, implied, target);
}
}
