#include "prices/registry/InstPriceList.h"

#include "actions/PriceMatcher.h"
#include "staticdata/sorting/PriceSortingAlgorithm.h"
#include "staticdata/sorting/SortNode.h"

#include <algorithm>
#include <limits>
#include <span>
#include <stdexcept>

namespace
{
// The level side of a record: 1 bids, 2 asks, 0 none.
int32_t LevelSide(const CZQRecord& record) noexcept
{
    const int32_t side = record.GetSide();
    return side == kBidSide || side == kAskSide ? side : 0;
}

int32_t IteratorSide(int32_t side) noexcept
{
    return side == kBidSide ? kBidSide : kAskSide;
}
}

CInstPriceList::CInstPriceList(const CInstLocator& instrument, CAlgorithmPtr algorithm, bool deferred)
    : CInstPriceList(instrument, std::move(algorithm), deferred, std::make_shared<CPriceNodePool>())
{
    m_ownsNodes = true;
}

CInstPriceList::CInstPriceList(const CInstLocator& instrument, CAlgorithmPtr algorithm, bool deferred,
                               std::shared_ptr<CPriceNodePool> pool)
    : CInstPriceList(instrument, algorithm, std::make_shared<const CPriceSortKeyMaker>(*algorithm), deferred,
                     std::move(pool))
{
}

CInstPriceList::CInstPriceList(const CInstLocator& instrument, CAlgorithmPtr algorithm, CKeyMakerPtr keys,
                               bool deferred, std::shared_ptr<CPriceNodePool> pool)
    : m_instrument(instrument), m_algorithm(std::move(algorithm)), m_keys(std::move(keys)), m_deferred(deferred),
      m_pool(std::move(pool)), m_ownsNodes(false)
{
}

namespace
{
// Lists of up to this many levels have all their levels' leads fetched at
// once before a search.
constexpr size_t kPrefetchedLevelLeads = 256;
}

CInstPriceList::~CInstPriceList()
{
    for (uint32_t place = 0; place < m_places; ++place)
        AtPlace(place).Release();
}

int CInstPriceList::Compare(const CZQRecord& a, const CZQRecord& b) const
{
    return m_algorithm->Compare(a, b);
}

bool CInstPriceList::Less(const CZQRecord& a, const CZQRecord& b) const
{
    return m_algorithm->Less(a, b);
}

int CInstPriceList::CompareLevel(const CLevelKey& key, const CZQRecord& record, const CInstPriceLevel& level) const
{
    return m_keys->CompareLevels(key, record, level.GetKey(),
                                [&level]() -> const CZQRecord& { return *level.GetRepresentative(); });
}

size_t CInstPriceList::FindLevelSlot(const CLevelKey& key, uint64_t lead, const CZQRecord& record) const
{
    if (m_keys->HasOneLevel())
        return 0;
    const uint64_t* leads = m_levelLeads.data();
    size_t low = 0;
    size_t high = m_order.size();
    while (low < high)
    {
        const size_t middle = low + (high - low) / 2;
        const bool after = lead != leads[middle]
                               ? lead > leads[middle]
                               : CompareLevel(key, record, Level(middle)) == PriceSorting::kCompareAfter;
        if (after)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

void CInstPriceList::PrefetchLevels() const noexcept
{
    const auto prefetch = [](const void* from, size_t bytes) {
        const auto* first = static_cast<const char*>(from);
        const char* last = first + bytes;
        for (const char* line = first; line < last; line += 64)
            __builtin_prefetch(line);
        if (first != last)
            __builtin_prefetch(last - 1);
    };
    if (m_order.empty())
        return;
    // A list of one level only ever made one, which lies in the list.
    if (m_keys->HasOneLevel())
        return;
    if (m_order.size() > kPrefetchedLevelLeads)
        return;
    prefetch(m_levelLeads.data(), m_levelLeads.size() * sizeof(uint64_t));
    prefetch(m_order.data(), m_order.size() * sizeof(uint32_t));
    // The place a new level would take.
    if (!m_freePlaces.empty())
        __builtin_prefetch(&m_freePlaces.back());
}

void CInstPriceList::InsertLevel(size_t slot, const CLevelKey& key, uint64_t lead)
{
    const auto at = static_cast<std::ptrdiff_t>(slot);
    // Room first, so that nothing changes when memory runs out and dropping
    // a level never needs any.
    const auto makeRoom = [](auto& vector, size_t size) {
        if (vector.capacity() < size)
            vector.reserve(std::max(size, 2 * vector.capacity()));
    };
    if (m_freePlaces.empty())
    {
        if (m_places >= std::numeric_limits<uint32_t>::max())
            throw std::length_error("price levels");
        makeRoom(m_freePlaces, size_t{m_places} + 1);
        if (m_places > 0)
            makeRoom(m_morePlaces, size_t{m_places});
    }
    makeRoom(m_order, m_order.size() + 1);
    makeRoom(m_levelLeads, m_levelLeads.size() + 1);
    uint32_t place;
    if (m_freePlaces.empty())
    {
        place = m_places;
        if (place == 0)
            m_firstPlace = CInstPriceLevel(key);
        else
            m_morePlaces.emplace_back(key);
        ++m_places;
    }
    else
    {
        place = m_freePlaces.back();
        m_freePlaces.pop_back();
        AtPlace(place) = CInstPriceLevel(key);
    }
    m_order.insert(m_order.begin() + at, place);
    m_levelLeads.insert(m_levelLeads.begin() + at, lead);
    for (size_t& first : m_firstLevel)
        if (first >= slot)
            ++first;
}

void CInstPriceList::EraseLevel(size_t slot) noexcept
{
    const auto at = static_cast<std::ptrdiff_t>(slot);
    const uint32_t place = m_order[slot];
    AtPlace(place).Release();
    m_freePlaces.push_back(place);
    m_order.erase(m_order.begin() + at);
    m_levelLeads.erase(m_levelLeads.begin() + at);
    for (size_t& first : m_firstLevel)
        if (first > slot)
            --first;
}

CInstPriceList::CQuantityCache& CInstPriceList::CacheOf(const CZQRecord& record) noexcept
{
    return record.GetSide() == kBidSide ? m_bidCache : m_askCache;
}

void CInstPriceList::ForgetTotals(const CZQRecord& record) noexcept
{
    CQuantityCache& cache = CacheOf(record);
    if (!cache.totals.empty())
        cache.totals.clear();
}

bool CInstPriceList::Insert(CZQRecord& record)
{
    if (LevelSide(record) == 0)
    {
        ForgetTotals(record);
        return true;
    }
    CPriceNode* node = m_pool->Allocate(record);
    node->locator = CPriceSortKeyMaker::LocatorWord(record.GetPriceLocator());
    try
    {
        Place(*node);
    }
    catch (...)
    {
        m_pool->Free(node);
        throw;
    }
    return true;
}

void CInstPriceList::Place(CPriceNode& node)
{
    CZQRecord& record = *node.record;
    const int32_t side = LevelSide(record);
    if (side != 0)
    {
        PrefetchLevels();
        m_keys->MakeOrderKey(record, node.key);
        CLevelKey levelKey;
        m_keys->MakeLevelKey(record, levelKey);
        const uint64_t levelLead = m_keys->LevelLead(levelKey);
        // With an aligning sorter a price mostly makes a level of its own.
        if (!m_keys->HasOneLevel() && !m_freePlaces.empty())
            __builtin_prefetch(&AtPlace(m_freePlaces.back()), 1);
        const size_t slot = FindLevelSlot(levelKey, levelLead, record);
        PrefetchFirstLevel(side);
        // A level of another lead is another level.
        const bool added =
            slot == m_order.size() || levelLead != m_levelLeads[slot] ||
            CompareLevel(levelKey, record, Level(slot)) != PriceSorting::kCompareSameLevel;
        if (added)
            InsertLevel(slot, levelKey, levelLead);
        const auto less = NodeLess();
        try
        {
            Level(slot).Side(side).Reserve(less);
        }
        catch (...)
        {
            if (added)
                EraseLevel(slot);
            throw;
        }
        Level(slot).Add(&node, m_keys->OrderLead(node.key), side, m_deferred, less);
        size_t& first = FirstLevel(side);
        first = std::min(first, slot);
    }
    ForgetTotals(record);
}

CPriceNode* CInstPriceList::TakeOut(const CPriceNode& probe)
{
    const CZQRecord& record = *probe.record;
    const int32_t side = LevelSide(record);
    if (side == 0 || m_order.empty())
        return nullptr;
    PrefetchLevels();
    CLevelKey levelKey;
    m_keys->MakeLevelKey(record, levelKey);
    const auto less = NodeLess();
    const uint64_t lead = m_keys->OrderLead(probe.key);
    size_t level = FindLevelSlot(levelKey, m_keys->LevelLead(levelKey), record);
    PrefetchFirstLevel(side);
    CPriceNode* removed = level < m_order.size() ? Level(level).Side(side).Remove(probe, lead, less) : nullptr;
    // A safety net for a sorter whose levels are not consistent.
    for (size_t i = 0; !removed && i < m_order.size(); ++i)
        if (i != level && (removed = Level(i).Side(side).Remove(probe, lead, less)) != nullptr)
            level = i;
    if (!removed)
        return nullptr;
    for (CFront& front : m_front)
        if (front.node == removed)
            front = CFront();
    if (!Level(level).HasSide(side) && FirstLevel(side) == level)
        FirstLevel(side) = NextLevelWith(level + 1, side);
    if (Level(level).IsEmpty())
        EraseLevel(level);
    ForgetTotals(record);
    return removed;
}

bool CInstPriceList::Remove(const CZQRecord& record)
{
    if (LevelSide(record) == 0)
        return false;
    CPriceNode probe;
    probe.record = const_cast<CZQRecord*>(&record);
    probe.locator = CPriceSortKeyMaker::LocatorWord(record.GetPriceLocator());
    m_keys->MakeOrderKey(record, probe.key);
    CPriceNode* removed = TakeOut(probe);
    if (!removed)
        return false;
    if (m_ownsNodes)
        m_pool->Free(removed);
    return true;
}

bool CInstPriceList::Unplace(const CPriceNode& node)
{
    return TakeOut(node) != nullptr;
}

size_t CInstPriceList::NextLevelWith(size_t from, int32_t side) const
{
    while (from < m_order.size() && !Level(from).HasSide(side))
        ++from;
    return from;
}

CInstPriceList::CSideIterator CInstPriceList::BeginSide(int32_t side)
{
    const int32_t normalised = IteratorSide(side);
    return CSideIterator(*this, FirstLevel(normalised), normalised);
}

CInstPriceList::CSideIterator CInstPriceList::EndSide(int32_t side)
{
    return CSideIterator(*this, m_order.size(), IteratorSide(side));
}

CInstPriceList::CRowIterator CInstPriceList::BeginRows(int32_t side)
{
    return CRowIterator(*this, 0, side);
}

CInstPriceList::CRowIterator CInstPriceList::EndRows(int32_t side)
{
    return CRowIterator(*this, m_order.size(), side);
}

CZQRecord* CInstPriceList::FirstOnSide(int32_t side)
{
    if (side == 3)
        side = FirstLevel(kBidSide) < m_order.size() ? kBidSide : kAskSide;
    if (side != kBidSide && side != kAskSide)
        return nullptr;
    const size_t level = FirstLevel(side);
    if (level >= m_order.size())
        return nullptr;
    const auto sorted = Level(level).GetSorted(side, NodeLess());
    if (sorted.empty())
        return nullptr;
    CFront& front = FrontOf(side);
    if (sorted.front() != front.node)
        front = CFront{sorted.front(), sorted.front()->record};
    return front.record;
}

CZQRecord* CInstPriceList::FindMatching(const CPriceMatcher& matcher, bool forward)
{
    const auto less = NodeLess();
    const auto search = [forward, &less](CInstPriceLevel& level, const CPriceMatcher& sided, int32_t side) {
        return forward ? level.FindFirst(sided, side, less) : level.FindLast(sided, side, less);
    };
    const bool hasSide = (matcher.GetFlags() & CPriceMatcher::BIDASK) != 0;
    // A matcher without a side is asked for bids, then for asks.
    CPriceMatcher bids(hasSide ? CPriceMatcher() : matcher);
    CPriceMatcher asks(hasSide ? CPriceMatcher() : matcher);
    bids.SetBidAsk(kBidSide);
    asks.SetBidAsk(kAskSide);
    const size_t count = m_order.size();
    for (size_t i = 0; i < count; ++i)
    {
        CInstPriceLevel& level = Level(forward ? i : count - 1 - i);
        CZQRecord* found = hasSide ? search(level, matcher, IteratorSide(matcher.GetBidAsk()))
                                   : search(level, bids, kBidSide);
        if (!found && !hasSide)
            found = search(level, asks, kAskSide);
        if (found)
            return found;
    }
    return nullptr;
}

CZQRecord* CInstPriceList::FindFirstMatching(const CPriceMatcher& matcher)
{
    return FindMatching(matcher, true);
}

CZQRecord* CInstPriceList::FindLastMatching(const CPriceMatcher& matcher)
{
    return FindMatching(matcher, false);
}

void CInstPriceList::CollectMatching(const CPriceMatcher& matcher, CRecordPointers& out)
{
    const auto less = NodeLess();
    for (uint32_t place : m_order)
        for (CInstPriceLevel& level = AtPlace(place); int32_t side : {kBidSide, kAskSide})
            for (CPriceNode* node : level.GetSorted(side, less))
                if (matcher.Matches(*node->record))
                    out.push_back(node->record);
}

size_t CInstPriceList::CollectAllRecords(CRecordPointers& out)
{
    const auto less = NodeLess();
    for (uint32_t place : m_order)
        for (CInstPriceLevel& level = AtPlace(place); int32_t side : {kAskSide, kBidSide})
            for (CPriceNode* node : level.GetSorted(side, less))
                out.push_back(node->record);
    return out.size();
}

size_t CInstPriceList::CollectSide(int32_t side, CRecordPointers& out)
{
    constexpr size_t kAhead = 8;
    const int32_t normalised = IteratorSide(side);
    const auto less = NodeLess();
    for (size_t index = FirstLevel(normalised); index < m_order.size(); index = NextLevelWith(index + 1, normalised))
    {
        const std::span<CPriceNode* const> sorted = Level(index).GetSorted(normalised, less);
        for (size_t position = 0; position < sorted.size(); ++position)
        {
            if (position + kAhead < sorted.size())
                __builtin_prefetch(sorted[position + kAhead]);
            out.push_back(sorted[position]->record);
        }
    }
    return out.size();
}

CZQRecord::CQuantity CInstPriceList::GetCumulativeQuantity(const CZQRecord& record, bool includeUntradable)
{
    CQuantityCache& cache = CacheOf(record);
    // The totals hold for one choice of the flag only.
    if (cache.includeUntradable != includeUntradable)
    {
        cache.totals.clear();
        cache.includeUntradable = includeUntradable;
    }
    const auto cached = cache.totals.find(record.GetPriceLocator());
    if (cached != cache.totals.end())
        return cached->second;

    // The side is summed only as far as the record asked for, so that the
    // totals beyond it, which may not fit in 64 bits, do not stop the answer;
    // a total that cannot be formed empties the cache rather than leaving a
    // part of a walk in it.
    CZQRecord::CQuantity total;
    const int32_t side = record.GetSide();
    try
    {
        for (CRowIterator row = BeginRows(side), end = EndRows(side); row != end; ++row)
        {
            const CZQRecord* counted = row.GetRecord(side);
            if (!counted || !counted->IsFirm() || !(includeUntradable || counted->IsTradable(0)))
                continue;
            total += counted->GetQuantity();
            cache.totals.emplace(counted->GetPriceLocator(), total);
            if (counted->GetPriceLocator() == record.GetPriceLocator())
                return total;
        }
    }
    catch (...)
    {
        cache.totals.clear();
        throw;
    }
    return CZQRecord::CQuantity();
}

CInstPriceList::CSideIterator& CInstPriceList::CSideIterator::operator++()
{
    if (m_level >= m_list->m_order.size())
        return *this;
    if (++m_position < m_list->Level(m_level).GetSorted(m_side, m_list->NodeLess()).size())
        return *this;
    m_level = m_list->NextLevelWith(m_level + 1, m_side);
    m_position = 0;
    return *this;
}

bool CInstPriceList::CSideIterator::operator==(const CSideIterator& other) const noexcept
{
    if (m_list != other.m_list || m_side != other.m_side)
        return false;
    const size_t end = m_list->m_order.size();
    if (m_level >= end || other.m_level >= end)
        return m_level >= end && other.m_level >= end;
    return m_level == other.m_level && m_position == other.m_position;
}

CInstPriceList::CRowIterator::CRowIterator(CInstPriceList& list, size_t level, int32_t side)
    : m_list(&list), m_level(level), m_side(side)
{
    EnterLevel();
}

void CInstPriceList::CRowIterator::EnterLevel()
{
    m_bidPosition = 0;
    m_askPosition = 0;
    m_bid = nullptr;
    m_ask = nullptr;
    if (m_level >= m_list->m_order.size())
        return;
    CInstPriceLevel& level = m_list->Level(m_level);
    const auto less = m_list->NodeLess();
    m_bid = level.GetFirst(kBidSide, less);
    m_ask = level.GetFirst(kAskSide, less);
}

CZQRecord* CInstPriceList::CRowIterator::GetRecord(int32_t side) const noexcept
{
    if (side == kBidSide)
        return m_bid;
    if (side == kAskSide)
        return m_ask;
    return m_bid ? m_bid : m_ask;
}

CInstPriceList::CRowIterator& CInstPriceList::CRowIterator::operator++()
{
    if (m_level >= m_list->m_order.size())
        return *this;
    CInstPriceLevel& level = m_list->Level(m_level);
    const auto less = m_list->NodeLess();
    const auto bids = level.GetSorted(kBidSide, less);
    const auto asks = level.GetSorted(kAskSide, less);
    if (m_bidPosition < bids.size())
        ++m_bidPosition;
    if (m_askPosition < asks.size())
        ++m_askPosition;
    if (m_bidPosition >= bids.size() && m_askPosition >= asks.size())
    {
        ++m_level;
        EnterLevel();
        return *this;
    }
    m_bid = m_bidPosition < bids.size() ? bids[m_bidPosition]->record : nullptr;
    m_ask = m_askPosition < asks.size() ? asks[m_askPosition]->record : nullptr;
    return *this;
}

bool CInstPriceList::CRowIterator::operator==(const CRowIterator& other) const noexcept
{
    return m_list == other.m_list && m_level == other.m_level && m_side == other.m_side && m_bid == other.m_bid &&
           m_ask == other.m_ask;
}
