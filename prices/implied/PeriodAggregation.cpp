#include "prices/implied/PeriodAggregation.h"

#include "prices/implied/CalsClient.h"
#include "prices/implied/CounterpartyTracker.h"
#include "prices/implied/RelationSupport.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/SystemCalRecord.h"
#include "staticdata/instruments/Sequence.h"

namespace DuviZode
{
namespace
{
using CPrice = CZQRecord::CPrice;

CPrice Weight(const CSequenceItem& item)
{
    return CPrice(item.GetWeight().numerator(), item.GetWeight().denominator());
}
}

CPeriodAggregation::CPeriodAggregation(uint32_t instrumentId, const CSequence& components, const CSequence& aggregate,
                                       uint32_t firstAggregatePosition)
    : m_instrumentId(instrumentId), m_components(components), m_aggregate(aggregate),
      m_firstAggregatePosition(firstAggregatePosition)
{
    if (const CSequenceItem* first = aggregate.GetItems().GetItemAtPosition(firstAggregatePosition))
        if (const CSequenceItem* component = components.FindFirstPeriodStartingAtOrAfter(first->GetPeriodStart()))
            m_firstComponentPosition = component->GetPosition();
}

CPeriodAggregation::~CPeriodAggregation() = default;

void CPeriodAggregation::RegisterSources(CPriceSubscriber& subscriber)
{
    subscriber.Subscribe(CInstLocator(m_instrumentId, kSinglePeriodKind, m_components.GetSequenceId(),
                                      CInstLocator::kWildcard, 0));
}

bool CPeriodAggregation::Belongs(const CSequenceItem& component, const CSequenceItem& aggregate) noexcept
{
    return !(component.GetPeriodStart() < aggregate.GetPeriodStart()) &&
           !(aggregate.GetPeriodEnd() < component.GetPeriodEnd());
}

const CSequenceItem* CPeriodAggregation::FindComponent(const CSequenceItem& aggregate, bool last) const
{
    const CSequenceItemContainer& items = m_components.GetItems();
    const CSystemTime& bound = last ? aggregate.GetPeriodEnd() : aggregate.GetPeriodStart();
    for (size_t index = 0; index < items.GetCount(); ++index)
    {
        const CSequenceItem* item = items.GetItem(index);
        if (!item)
            continue;
        const CSystemTime& time = last ? item->GetPeriodEnd() : item->GetPeriodStart();
        if (!(time < bound))
            return time == bound ? item : nullptr;
    }
    return nullptr;
}

std::optional<std::pair<uint32_t, uint32_t>> CPeriodAggregation::FindComponents(const CSequenceItem& aggregate) const
{
    const CSequenceItem* first = FindComponent(aggregate, false);
    const CSequenceItem* last = FindComponent(aggregate, true);
    if (!first || !last)
        return std::nullopt;
    return std::make_pair(first->GetPosition(), last->GetPosition());
}

bool CPeriodAggregation::CheckComponent(uint32_t itemId)
{
    const CSequenceItem* component = m_components.GetItems().FindItem(itemId);
    if (!component)
        return false;
    if (m_checked.count(itemId))
        return true;
    const CSequenceItemContainer& aggregates = m_aggregate.GetItems();
    for (size_t index = aggregates.GetCount(); index-- > 0;)
    {
        const CSequenceItem* aggregate = aggregates.GetItem(index);
        if (!aggregate || aggregate->GetPosition() < m_firstAggregatePosition || !Belongs(*component, *aggregate))
            continue;
        const CSequenceItem* lastComponent = FindComponent(*aggregate, true);
        if (!lastComponent)
            return false;
        const size_t entry = aggregate->GetPosition() - m_firstAggregatePosition;
        if (entry >= m_entries.size())
        {
            m_entries.resize(entry + 1);
            const int64_t lastPosition = lastComponent->GetPosition();
            if (m_firstComponentPosition >= 0 && lastPosition >= m_firstComponentPosition)
            {
                const size_t needed = static_cast<size_t>(lastPosition - m_firstComponentPosition) + 1;
                if (needed > m_componentProperties.size())
                    m_componentProperties.resize(needed, nullptr);
            }
        }
    }
    m_checked.insert(itemId);
    return true;
}

void CPeriodAggregation::Recalculate(CCalsClient& client, const CChangedInstruments& changed)
{
    for (const auto& [locator, mask] : changed)
    {
        if (locator.GetInstrumentId() != m_instrumentId || !locator.HasSequence() ||
            locator.GetFirstSequenceId() != m_components.GetSequenceId() ||
            !(locator.GetFlags() & CInstLocator::SinglePeriod) || !CheckComponent(locator.GetFirstItemId()))
            continue;
        const CSequenceItem* component = m_components.GetItems().FindItem(locator.GetFirstItemId());
        for (size_t index = 0; index < m_entries.size(); ++index)
        {
            const CSequenceItem* aggregate =
                m_aggregate.GetItems().GetItemAtPosition(m_firstAggregatePosition + static_cast<uint32_t>(index));
            if (aggregate && Belongs(*component, *aggregate))
                EvaluateEntry(client, index, mask);
        }
    }
}

void CPeriodAggregation::Rebuild(CCalsClient& client)
{
    CCalsClient::CLocators locators;
    client.ListLocators(CInstLocator(m_instrumentId, kSinglePeriodKind, m_components.GetSequenceId(),
                                     CInstLocator::kWildcard, 0),
                        locators);
    for (const CInstLocator& locator : locators)
        CheckComponent(locator.GetFirstItemId());
    // Every entry is evaluated anew from the prices as they are; a record
    // built on the very same components stays published.
    m_rebuilding = true;
    try
    {
        for (size_t index = 0; index < m_entries.size(); ++index)
            if (!EvaluateEntry(client, index, kBidChanged | kAskChanged))
            {
                WithdrawRecord(client, m_entries[index].bid.get());
                WithdrawRecord(client, m_entries[index].ask.get());
            }
    }
    catch (...)
    {
        m_rebuilding = false;
        throw;
    }
    m_rebuilding = false;
}

void CPeriodAggregation::Withdraw(CCalsClient& client)
{
    for (CEntry& entry : m_entries)
    {
        WithdrawRecord(client, entry.bid.get());
        WithdrawRecord(client, entry.ask.get());
    }
}

bool CPeriodAggregation::EvaluateEntry(CCalsClient& client, size_t index, uint32_t mask)
{
    const CSequenceItem* aggregate =
        m_aggregate.GetItems().GetItemAtPosition(m_firstAggregatePosition + static_cast<uint32_t>(index));
    if (!aggregate || m_firstComponentPosition < 0)
        return false;
    const auto bounds = FindComponents(*aggregate);
    if (!bounds || bounds->second < bounds->first || bounds->first < m_firstComponentPosition ||
        static_cast<size_t>(bounds->second - m_firstComponentPosition) >= m_componentProperties.size())
        return false;
    for (int32_t side : {kBidSide, kAskSide})
        if (mask & SideMask(side))
            EvaluateSide(client, m_entries[index], *aggregate, bounds->first, bounds->second, side);
    return true;
}

void CPeriodAggregation::EvaluateSide(CCalsClient& client, CEntry& entry, const CSequenceItem& aggregate,
                                      uint32_t first, uint32_t last, int32_t side)
{
    CSlot& slot = side == kBidSide ? entry.bid : entry.ask;
    const uint32_t sequence = m_components.GetSequenceId();
    std::vector<const CZQRecord*> prices(last - first + 1);
    std::vector<const CSequenceItem*> periods(last - first + 1);
    bool changed = false;
    // From the last component down to the first; a missing period or price
    // withdraws the aggregate's price on this side.
    for (uint32_t position = last + 1; position-- > first;)
    {
        const CSequenceItem* component = m_components.GetItems().GetItemAtPosition(position);
        const CZQRecord* price =
            component ? client.FindBestPrice(SinglePeriodLocator(m_instrumentId, sequence, component->GetItemId()),
                                             side, *this, CNullPredicate::Get())
                      : nullptr;
        if (!price)
        {
            WithdrawRecord(client, slot.get());
            return;
        }
        if (!slot || !(m_rebuilding ? BuiltOn(*slot, *price) : slot->HasConstituent(*price)))
            changed = true;
        prices[position - first] = price;
        periods[position - first] = component;
    }
    if (!changed)
        return;
    const CInstLocator implied = SinglePeriodLocator(m_instrumentId, m_aggregate.GetSequenceId(), aggregate.GetItemId());
    if (IsPublished(slot.get()))
        WithdrawRecord(client, slot.get());
    else if (slot)
        slot->Reset();
    else
        slot = std::make_unique<CSystemCalRecord>(this, PeriodAggregationCalculation, implied);
    if (!entry.properties)
        entry.properties = &client.GetProperties(implied);

    int32_t own = 0;
    const bool tracking = client.GetOwnCompanyId(own);
    CCounterpartyTracker tracker(own);
    CSystemCalRecord& record = *slot;
    bool published = false;
    const bool done = RunGuarded([&] {
        CPrice valueSum;
        CPrice weightSum;
        for (size_t index = 0; index < prices.size(); ++index)
        {
            const CZQRecord& price = *prices[index];
            const CPrice weight = Weight(*periods[index]);
            valueSum += CCalculatedZqRecord::GetCalculationValue(price) * weight;
            weightSum += weight;
            const InstrumentProperties::CRecord*& cached =
                m_componentProperties[static_cast<size_t>(first - m_firstComponentPosition) + index];
            if (!cached)
                cached = &client.GetProperties(price.GetInstLocator());
            tracker.AddLeg(price, false);
            record.AddLeg(&price, GetLegProperties(client, price, *cached));
        }
        if (!weightSum)
            return;
        record.SetCalculationPrice(valueSum / weightSum);
        record.SetSide(side);
        record.Finish(*entry.properties);
        published = true;
    });
    if (!done || !published)
    {
        record.Reset();
        return;
    }
    if (tracking)
        tracker.Apply(record);
    PublishRecord(client, record);
}

CInstCal::ESourceKind CPeriodAggregation::ListSources(const CInstLocator& locator, int32_t side, CSourceList& out) const
{
    if (locator.GetInstrumentId() != m_instrumentId || !locator.HasSequence() ||
        locator.GetFirstSequenceId() != m_aggregate.GetSequenceId() ||
        !(locator.GetFlags() & CInstLocator::SinglePeriod))
        return NotProduced;
    const CSequenceItem* aggregate = m_aggregate.GetItems().FindItem(locator.GetFirstItemId());
    const auto bounds = aggregate ? FindComponents(*aggregate) : std::nullopt;
    if (!bounds)
        return NotProduced;
    for (uint32_t position = bounds->first; position <= bounds->second; ++position)
        if (const CSequenceItem* component = m_components.GetItems().GetItemAtPosition(position))
            out.emplace_back(CInstLocator(m_instrumentId, CInstLocator::Sequence | CInstLocator::FirstItem,
                                          m_components.GetSequenceId(), component->GetItemId(), 0),
                             side);
    return OutrightOrLeg;
}

bool CPeriodAggregation::CheckDealLegs(CDealInfoNode& node, const CDealInfoNode::CLegAcceptor& acceptor) const
{
    if (node.GetCalculationKind() != PeriodAggregationCalculation)
        return false;
    for (const auto& leg : node.GetChildren())
        if (leg->GetQuantity() != node.GetQuantity() || !acceptor(*leg, node.GetPayload()))
            return false;
    return true;
}

bool CPeriodAggregation::PriceDeal(CCalsClient& client, CDealInfoNode& implied, CDealInfoNode& target) const
{
    if (&target != &implied)
        return false;
    bool priced = false;
    const bool done = RunGuarded([&] {
        CPrice valueSum;
        CPrice weightSum;
        for (const auto& leg : implied.GetChildren())
        {
            const CSequenceItem* component = m_components.GetItems().FindItem(leg->GetInstLocator().GetFirstItemId());
            if (!component)
                return;
            const CPrice weight = Weight(*component);
            weightSum += weight;
            valueSum += leg->GetPrice() * weight;
        }
        if (!weightSum)
            return;
        const InstrumentProperties::CRecord& properties = client.GetProperties(target.GetInstLocator());
        target.SetPrice(RoundImpliedPrice(valueSum / weightSum, properties.PriceDisplayFormat.maxDecimals));
        target.SetCalculationKind(PeriodAggregationCalculation);
        priced = true;
    });
    return done && priced;
}
}
