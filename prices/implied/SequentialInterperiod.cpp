#include "prices/implied/SequentialInterperiod.h"

#include "prices/implied/CalsClient.h"
#include "prices/implied/CounterpartyTracker.h"
#include "prices/implied/RelationSupport.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/SystemCalRecord.h"
#include "staticdata/instruments/Sequence.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace DuviZode
{
namespace
{
constexpr uint32_t kAnyItem = CInstLocator::kWildcard;

bool IsSpreadLocator(const CInstLocator& locator) noexcept
{
    return (locator.GetFlags() & CInstLocator::PeriodPair) != 0;
}

const InstrumentProperties::CRecord& Cached(CCalsClient& client, const InstrumentProperties::CRecord*& cache,
                                            const CInstLocator& locator)
{
    if (!cache)
        cache = &client.GetProperties(locator);
    return *cache;
}
}

bool CSequentialInterperiod::CNotFromPeriodPred::Accept(const CZQRecord& price) const
{
    if (price.GetInstLocator() == m_locator)
        return false;
    if (const CCalculatedZqRecord* implied = CCalculatedZqRecord::AsImplied(price))
        for (const CCalculatedZqRecord::CConstituent* entry : implied->GetConstituents())
            if (entry->GetRecord() && !Accept(*entry->GetRecord()))
                return false;
    return true;
}

CSequentialInterperiod::CSequentialInterperiod(uint32_t instrumentId, const CSequence& sequence,
                                               uint32_t firstPosition, uint32_t flags)
    : m_flags(flags), m_instrumentId(instrumentId), m_sequence(sequence), m_firstPosition(firstPosition)
{
}

CSequentialInterperiod::~CSequentialInterperiod() = default;

void CSequentialInterperiod::RegisterSources(CPriceSubscriber& subscriber)
{
    const uint32_t sequence = m_sequence.GetSequenceId();
    subscriber.Subscribe(CInstLocator(m_instrumentId, kSinglePeriodKind, sequence, kAnyItem, 0));
    subscriber.Subscribe(CInstLocator(m_instrumentId, kSpreadKind, sequence, kAnyItem, kAnyItem));
}

std::optional<size_t> CSequentialInterperiod::RowOf(uint32_t itemId)
{
    const CSequenceItemContainer& items = m_sequence.GetItems();
    const CSequenceItem* item = items.FindItem(itemId);
    if (!item || items.GetCount() == 0 || item->GetPosition() < m_firstPosition ||
        item->GetPosition() > items.GetLastPosition())
        return std::nullopt;
    const size_t row = item->GetPosition() - m_firstPosition;
    Grow(row + 1);
    return row;
}

void CSequentialInterperiod::Grow(size_t rows)
{
    if (rows <= m_rows.size())
        return;
    const size_t had = m_rows.size();
    m_rows.resize(rows);
    // The sequence does not change under a relation (a change of the
    // instrument collection replaces every relation): the items and
    // locators of the rows and pairs are read once.
    const uint32_t sequence = m_sequence.GetSequenceId();
    for (size_t row = had; row < rows; ++row)
    {
        CRow& entry = m_rows[row];
        entry.itemId = m_sequence.GetItems().GetItemIdAtPosition(m_firstPosition + static_cast<uint32_t>(row));
        entry.locator = SinglePeriodLocator(m_instrumentId, sequence, entry.itemId);
    }
    for (size_t row = 0; row < rows; ++row)
    {
        CRow& entry = m_rows[row];
        entry.bids.resize(rows - 1);
        entry.asks.resize(rows - 1);
        const size_t pairs = entry.pairs.size();
        entry.pairs.resize(rows - row - 1);
        for (size_t k = pairs; k < entry.pairs.size(); ++k)
            entry.pairs[k].locator = SpreadLocator(m_instrumentId, sequence, entry.itemId, m_rows[row + k + 1].itemId);
    }
}

const CInstLocator& CSequentialInterperiod::Single(size_t row) const
{
    return m_rows[row].locator;
}

const CInstLocator& CSequentialInterperiod::Spread(size_t first, size_t second) const
{
    return m_rows[first].pairs[second - first - 1].locator;
}

CSequentialInterperiod::CSlot& CSequentialInterperiod::SingleSlot(size_t row, size_t via, int32_t side)
{
    CRow& entry = m_rows[row];
    const size_t index = via > row ? via - 1 : via;
    return side == kBidSide ? entry.bids[index] : entry.asks[index];
}

CSequentialInterperiod::CPairEntry& CSequentialInterperiod::Pair(size_t first, size_t second)
{
    return m_rows[first].pairs[second - first - 1];
}

int32_t CSequentialInterperiod::EarlierLegSide(int32_t spreadSide) const noexcept
{
    return HasFlag(SecondMinusFirst) ? OppositeSide(spreadSide) : spreadSide;
}

template <typename Visit>
void CSequentialInterperiod::ForEachChange(const CChangedInstruments& changed, Visit&& visit)
{
    const uint32_t sequence = m_sequence.GetSequenceId();
    for (const auto& [locator, mask] : changed)
    {
        if (locator.GetInstrumentId() != m_instrumentId || !locator.HasSequence() ||
            locator.GetFirstSequenceId() != sequence)
            continue;
        if (locator.GetFlags() & CInstLocator::SinglePeriod)
        {
            if (const auto row = RowOf(locator.GetFirstItemId()))
                visit(*row, *row, mask);
        }
        else if (locator.GetFlags() & CInstLocator::PeriodPair)
        {
            const auto first = RowOf(locator.GetFirstItemId());
            const auto second = RowOf(locator.GetSecondItemId());
            if (first && second && *first < *second)
                visit(*first, *second, mask);
        }
    }
}

class CSequentialInterperiod::CSharedCopiesScope
{
public:
    explicit CSharedCopiesScope(CSequentialInterperiod& relation) noexcept : m_relation(relation) {}
    ~CSharedCopiesScope()
    {
        for (CSharedCopy& shared : m_relation.m_sharedCopies)
            shared = CSharedCopy();
    }
    CSharedCopiesScope(const CSharedCopiesScope&) = delete;
    CSharedCopiesScope& operator=(const CSharedCopiesScope&) = delete;

private:
    CSequentialInterperiod& m_relation;
};

std::shared_ptr<const CZQRecord> CSequentialInterperiod::SharedCopy(const CZQRecord& price)
{
    for (size_t k = 0; k < 2; ++k)
        if (m_sharedCopies[k].price == &price)
        {
            m_nextSharedCopy = 1 - k;
            return m_sharedCopies[k].copy;
        }
    return nullptr;
}

void CSequentialInterperiod::ShareCopy(const CZQRecord& price, const CSystemCalRecord& record)
{
    if (CCalculatedZqRecord::AsImplied(price) || m_sharedCopies[0].price == &price ||
        m_sharedCopies[1].price == &price)
        return;
    for (const CCalculatedZqRecord::CConstituent* entry : record.GetPlainConstituents())
        if (entry->GetPriceLocator() == price.GetPriceLocator() && entry->GetOwnedRecord())
        {
            m_sharedCopies[m_nextSharedCopy] = CSharedCopy{&price, entry->GetOwnedRecord()};
            m_nextSharedCopy = 1 - m_nextSharedCopy;
            return;
        }
}

void CSequentialInterperiod::Recalculate(CCalsClient& client, const CChangedInstruments& changed)
{
    const CSharedCopiesScope scope(*this);
    ForEachChange(changed, [&](size_t first, size_t second, uint32_t mask) {
        if (first == second)
            SinglePeriodChanged(client, first, mask);
        else
            SpreadChanged(client, first, second, mask);
    });
}

void CSequentialInterperiod::SinglePeriodChanged(CCalsClient& client, size_t row, uint32_t mask)
{
    const bool enabled = HasFlag(SinglePeriodTriggers);
    const bool secondMinusFirst = HasFlag(SecondMinusFirst);
    for (int32_t side : {kBidSide, kAskSide})
    {
        if (!(mask & SideMask(side)))
            continue;
        // This period as the later one of a spread, then as the earlier one.
        const int32_t asLater = secondMinusFirst ? side : OppositeSide(side);
        const int32_t asEarlier = secondMinusFirst ? OppositeSide(side) : side;
        for (size_t earlier = 0; earlier < row; ++earlier)
        {
            EvaluateSpread(client, earlier, row, asLater, row, enabled);
            EvaluateSingle(client, earlier, row, side, enabled);
        }
        for (size_t later = row + 1; later < m_rows.size(); ++later)
        {
            EvaluateSpread(client, row, later, asEarlier, row, enabled);
            EvaluateSingle(client, later, row, side, enabled);
        }
    }
}

void CSequentialInterperiod::SpreadChanged(CCalsClient& client, size_t first, size_t second, uint32_t mask)
{
    const bool enabled = HasFlag(SpreadTriggers);
    const bool secondMinusFirst = HasFlag(SecondMinusFirst);
    for (int32_t spreadSide : {kBidSide, kAskSide})
        if (mask & SideMask(spreadSide))
            EvaluateSingle(client, first, second, secondMinusFirst ? OppositeSide(spreadSide) : spreadSide,
                           enabled);
    for (int32_t spreadSide : {kBidSide, kAskSide})
        if (mask & SideMask(spreadSide))
            EvaluateSingle(client, second, first, secondMinusFirst ? spreadSide : OppositeSide(spreadSide),
                           enabled);
}

void CSequentialInterperiod::EvaluateSpread(CCalsClient& client, size_t first, size_t second, int32_t side,
                                            size_t changed, bool enabled)
{
    const int32_t firstSide = EarlierLegSide(side);
    const CLeg earlier{Single(first), firstSide, m_rows[first].properties, m_rows[first].note};
    const CLeg later{Single(second), OppositeSide(firstSide), m_rows[second].properties, m_rows[second].note};
    CPairEntry& pair = Pair(first, second);
    Evaluate(client, side == kBidSide ? pair.bid : pair.ask, Spread(first, second), side, pair.properties,
             changed == second ? earlier : later, changed == second ? later : earlier, enabled);
}

void CSequentialInterperiod::EvaluateSingle(CCalsClient& client, size_t row, size_t via, int32_t side, bool enabled)
{
    const bool earlier = row < via;
    const int32_t spreadSide = earlier != HasFlag(SecondMinusFirst) ? side : OppositeSide(side);
    const size_t earlierRow = std::min(row, via);
    const size_t laterRow = std::max(row, via);
    CPairEntry& pair = Pair(earlierRow, laterRow);
    const CLeg partner{Single(via), side, m_rows[via].properties, m_rows[via].note};
    const CLeg spread{Spread(earlierRow, laterRow), spreadSide, pair.properties, pair.note};
    // The spread is looked up first: where it has no price (the usual case)
    // the other period is not looked up at all. The legs' order in the
    // record follows their periods, not the order of the lookups.
    Evaluate(client, SingleSlot(row, via, side), Single(row), side, m_rows[row].properties, spread, partner, enabled);
}

void CSequentialInterperiod::Evaluate(CCalsClient& client, CSlot& slot, const CInstLocator& implied, int32_t side,
                                      const InstrumentProperties::CRecord*& properties, const CLeg& first,
                                      const CLeg& second, bool enabled)
{
    if (!enabled)
    {
        WithdrawRecord(client, slot.get());
        return;
    }
    const CNotFromPeriodPred notFromPeriod(implied);
    const CPricePredicate& source =
        HasFlag(OwnRelationshipSources) ? static_cast<const CPricePredicate&>(*this) : notFromPeriod;
    const CZQRecord* a =
        client.FindNotedBestPrice(first.locator, first.side, source, CNullPredicate::Get(), first.note);
    const CZQRecord* b =
        a ? client.FindNotedBestPrice(second.locator, second.side, source, CNullPredicate::Get(), second.note)
          : nullptr;
    if (!a || !b)
    {
        WithdrawRecord(client, slot.get());
        return;
    }
    if (slot && (m_rebuilding ? KeptByRebuild(*slot, *a, *b)
                              : slot->HasConstituent(*a) && slot->HasConstituent(*b)))
        return;
    if (IsPublished(slot.get()))
        WithdrawRecord(client, slot.get());
    else if (slot)
        slot->Reset();
    else
        slot = std::make_unique<CSystemCalRecord>(this, PeriodSpreadCalculation, implied);

    const bool firstLeads = a->GetInstLocator().GetFirstItemId() < b->GetInstLocator().GetFirstItemId() ||
                            (a->GetInstLocator().GetFirstItemId() == b->GetInstLocator().GetFirstItemId() &&
                             IsSpreadLocator(b->GetInstLocator()));
    const CZQRecord& leg1 = firstLeads ? *a : *b;
    const CZQRecord& leg2 = firstLeads ? *b : *a;
    const CLeg& lookup1 = firstLeads ? first : second;
    const CLeg& lookup2 = firstLeads ? second : first;
    CSystemCalRecord& record = *slot;
    const bool done = RunGuarded([&] {
        record.AddLeg(&leg1, GetLegProperties(client, leg1, Cached(client, lookup1.properties, leg1.GetInstLocator())),
                      SharedCopy(leg1));
        record.AddLeg(&leg2, GetLegProperties(client, leg2, Cached(client, lookup2.properties, leg2.GetInstLocator())),
                      SharedCopy(leg2));
        record.SetCalculationPrice(CCalculatedZqRecord::GetCalculationValue(leg1) +
                                   CCalculatedZqRecord::GetCalculationValue(leg2));
        record.SetSide(side);
        record.Finish(Cached(client, properties, implied));
    });
    if (!done)
    {
        record.Reset();
        return;
    }
    ShareCopy(leg1, record);
    ShareCopy(leg2, record);
    int32_t own = 0;
    if (client.GetOwnCompanyId(own))
    {
        CCounterpartyTracker tracker(own);
        for (const CZQRecord* leg : {&leg1, &leg2})
            tracker.AddLeg(*leg, IsSpreadLocator(leg->GetInstLocator()) && !HasFlag(SpreadLegsPlain));
        tracker.Apply(record);
    }
    if (m_rebuilding)
        record.SetRelationStamp(m_rebuildStamp);
    PublishRecord(client, record);
}

bool CSequentialInterperiod::KeptByRebuild(CSystemCalRecord& record, const CZQRecord& a, const CZQRecord& b) const
{
    if (record.GetRelationStamp() == m_rebuildStamp)
        return HasLegOfOrder(record, a) && HasLegOfOrder(record, b);
    if (!BuiltOn(record, a) || !BuiltOn(record, b))
        return false;
    record.SetRelationStamp(m_rebuildStamp);
    return true;
}

void CSequentialInterperiod::Rebuild(CCalsClient& client)
{
    const uint32_t sequence = m_sequence.GetSequenceId();
    CCalsClient::CLocators locators;
    client.ListLocators(CInstLocator(m_instrumentId, kSinglePeriodKind, sequence, kAnyItem, 0), locators);
    client.ListLocators(CInstLocator(m_instrumentId, kSpreadKind, sequence, kAnyItem, kAnyItem), locators);
    if (locators.empty())
    {
        Withdraw(client);
        return;
    }
    const CSharedCopiesScope scope(*this);
    CChangedInstruments changed;
    uint32_t largest = 0;
    for (const CInstLocator& locator : locators)
    {
        changed[locator] = kBidChanged | kAskChanged;
        largest = std::max(largest, locator.GetFirstItemId());
        if (locator.HasSecondItem())
            largest = std::max(largest, locator.GetSecondItemId());
    }
    RowOf(largest);
    WithdrawUnreached(client, changed);
    // The records the evaluation reaches are evaluated anew from the prices
    // as they are; one built on the very same legs stays published.
    m_rebuilding = true;
    ++m_rebuildStamp;
    try
    {
        Recalculate(client, changed);
    }
    catch (...)
    {
        m_rebuilding = false;
        throw;
    }
    m_rebuilding = false;
}

void CSequentialInterperiod::WithdrawUnreached(CCalsClient& client, const CChangedInstruments& changed)
{
    // The rows and pairs the changes name, as Recalculate reads them (a
    // single period as the pair of its row with itself); the table grows to
    // every row named first.
    std::vector<std::pair<size_t, size_t>> named;
    ForEachChange(changed, [&named](size_t first, size_t second, uint32_t) { named.emplace_back(first, second); });
    const size_t rows = m_rows.size();
    std::vector<char> single(rows, 0);
    std::vector<char> spread(rows * rows, 0);
    for (const auto& [first, second] : named)
        (first == second ? single[first] : spread[first * rows + second]) = 1;
    for (size_t first = 0; first < rows; ++first)
        for (size_t second = first + 1; second < rows; ++second)
        {
            // A spread is evaluated from a change of either period; a single
            // period via another from a change of the other or of their
            // spread.
            if (!single[first] && !single[second])
            {
                CPairEntry& pair = Pair(first, second);
                WithdrawRecord(client, pair.bid.get());
                WithdrawRecord(client, pair.ask.get());
            }
            const bool spreadChanged = spread[first * rows + second] != 0;
            for (int32_t side : {kBidSide, kAskSide})
            {
                if (!single[second] && !spreadChanged)
                    WithdrawRecord(client, SingleSlot(first, second, side).get());
                if (!single[first] && !spreadChanged)
                    WithdrawRecord(client, SingleSlot(second, first, side).get());
            }
        }
}

void CSequentialInterperiod::Withdraw(CCalsClient& client)
{
    for (CRow& row : m_rows)
    {
        for (CPairEntry& pair : row.pairs)
        {
            WithdrawRecord(client, pair.bid.get());
            WithdrawRecord(client, pair.ask.get());
        }
        for (CSlot& slot : row.bids)
            WithdrawRecord(client, slot.get());
        for (CSlot& slot : row.asks)
            WithdrawRecord(client, slot.get());
    }
}

CInstCal::ESourceKind CSequentialInterperiod::ListSources(const CInstLocator& locator, int32_t side,
                                                          CSourceList& out) const
{
    const uint32_t sequence = m_sequence.GetSequenceId();
    if (locator.GetInstrumentId() != m_instrumentId || !locator.HasSequence() ||
        locator.GetFirstSequenceId() != sequence)
        return NotProduced;
    if (locator.GetFlags() & CInstLocator::PeriodPair)
    {
        const int32_t firstSide = EarlierLegSide(side);
        out.emplace_back(SinglePeriodLocator(m_instrumentId, sequence, locator.GetFirstItemId()), firstSide);
        out.emplace_back(SinglePeriodLocator(m_instrumentId, sequence, locator.GetSecondItemId()),
                         OppositeSide(firstSide));
        return SpreadOrCombination;
    }
    if (locator.GetFlags() & CInstLocator::SinglePeriod)
    {
        const CInstLocator any(m_instrumentId, CInstLocator::Sequence | CInstLocator::FirstItem | CInstLocator::SecondItem,
                               sequence, kAnyItem, kAnyItem);
        out.emplace_back(any, 0);
        out.emplace_back(any, 0);
        return OutrightOrLeg;
    }
    return NotProduced;
}

bool CSequentialInterperiod::CheckDealLegs(CDealInfoNode& node, const CDealInfoNode::CLegAcceptor& acceptor) const
{
    if (node.GetCalculationKind() != PeriodSpreadCalculation || node.GetChildCount() != 2)
        return false;
    for (const auto& leg : node.GetChildren())
        if (leg->GetQuantity() != node.GetQuantity())
            return false;
    CDealInfoNode& a = node.GetChild(0);
    CDealInfoNode& b = node.GetChild(1);
    if (IsSpreadLocator(node.GetInstLocator()))
        return acceptor(a, node.GetPayload()) && acceptor(b, node.GetPayload());

    const bool aSpread = IsSpreadLocator(a.GetInstLocator());
    if (aSpread == IsSpreadLocator(b.GetInstLocator()))
        return false;
    CDealInfoNode& spread = aSpread ? a : b;
    CDealInfoNode& single = aSpread ? b : a;
    const int32_t side = node.GetSide();
    const bool secondMinusFirst = HasFlag(SecondMinusFirst);
    if (single.GetSide() != side)
        return false;
    const uint32_t item = node.GetInstLocator().GetFirstItemId();
    const uint32_t other = single.GetInstLocator().GetFirstItemId();
    if (spread.GetInstLocator().GetFirstItemId() == item)
    {
        if (spread.GetInstLocator().GetSecondItemId() != other ||
            spread.GetSide() != (secondMinusFirst ? OppositeSide(side) : side))
            return false;
    }
    else if (spread.GetInstLocator().GetSecondItemId() != item || spread.GetInstLocator().GetFirstItemId() != other ||
             spread.GetSide() != (secondMinusFirst ? side : OppositeSide(side)))
        return false;

    spread.SetRepresentedNode(node.GetRepresentedNode() ? node.GetRepresentedNode() : &node);
    if (spread.GetChildCount() != 0)
    {
        if (!acceptor(spread, node.GetPayload()))
            return false;
        node.GetPayload() = spread.GetPayload();
    }
    else
        std::swap(node.GetPayload(), spread.GetPayload());
    if (!acceptor(single, node.GetPayload()))
        return false;
    spread.Mark(CDealInfoNode::kShapeLegMark);
    single.Mark(CDealInfoNode::kOtherLegMark);
    return true;
}

bool CSequentialInterperiod::PriceDeal(CCalsClient& client, CDealInfoNode& implied, CDealInfoNode& target) const
{
    if (implied.GetChildCount() != 2)
        return false;
    return RunGuarded([&] {
        CZQRecord::CPrice sum;
        for (const auto& leg : implied.GetChildren())
            if (leg.get() != &target)
                sum += leg->GetPrice();
        const CZQRecord::CPrice price = &target == &implied ? sum : implied.GetPrice() - sum;
        const InstrumentProperties::CRecord& properties = client.GetProperties(target.GetInstLocator());
        target.SetPrice(RoundImpliedPrice(price, properties.PriceDisplayFormat.maxDecimals));
        target.SetCalculationKind(PeriodSpreadCalculation);
    });
}
}
