#include "prices/registry/InstPriceList.h"

#include "actions/PriceMatcher.h"
#include "staticdata/sorting/PriceSortingAlgorithm.h"
#include "staticdata/sorting/SortNode.h"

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
    : m_instrument(instrument), m_algorithm(std::move(algorithm)), m_deferred(deferred)
{
}

CInstPriceList::~CInstPriceList() = default;

int CInstPriceList::Compare(const CZQRecord& a, const CZQRecord& b) const
{
    return m_algorithm->Compare(a, b);
}

bool CInstPriceList::Less(const CZQRecord& a, const CZQRecord& b) const
{
    return m_algorithm->Less(a, b);
}

size_t CInstPriceList::FindLevelSlot(const CZQRecord& record) const
{
    size_t low = 0;
    size_t high = m_levels.size();
    while (low < high)
    {
        const size_t middle = low + (high - low) / 2;
        if (m_algorithm->Compare(record, *m_levels[middle].GetRepresentative()) == PriceSorting::kCompareAfter)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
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
    const int32_t side = LevelSide(record);
    if (side != 0)
    {
        const size_t slot = FindLevelSlot(record);
        if (slot == m_levels.size() ||
            m_algorithm->Compare(record, *m_levels[slot].GetRepresentative()) != PriceSorting::kCompareSameLevel)
            m_levels.emplace(m_levels.begin() + static_cast<std::ptrdiff_t>(slot), *m_algorithm, m_deferred);
        m_levels[slot].Add(record, side);
    }
    ForgetTotals(record);
    return true;
}

bool CInstPriceList::Remove(const CZQRecord& record)
{
    const int32_t side = LevelSide(record);
    if (side == 0 || m_levels.empty())
        return false;
    size_t level = FindLevelSlot(record);
    bool removed = level < m_levels.size() && m_levels[level].Remove(record, side);
    // A safety net for a sorter whose levels are not consistent.
    for (size_t i = 0; !removed && i < m_levels.size(); ++i)
        if (i != level && m_levels[i].Remove(record, side))
        {
            level = i;
            removed = true;
        }
    if (!removed)
        return false;
    if (m_levels[level].IsEmpty())
        m_levels.erase(m_levels.begin() + static_cast<std::ptrdiff_t>(level));
    ForgetTotals(record);
    return true;
}

size_t CInstPriceList::NextLevelWith(size_t from, int32_t side) const
{
    while (from < m_levels.size() && !m_levels[from].HasSide(side))
        ++from;
    return from;
}

CInstPriceList::CSideIterator CInstPriceList::BeginSide(int32_t side)
{
    const int32_t normalised = IteratorSide(side);
    return CSideIterator(*this, NextLevelWith(0, normalised), normalised);
}

CInstPriceList::CSideIterator CInstPriceList::EndSide(int32_t side)
{
    return CSideIterator(*this, m_levels.size(), IteratorSide(side));
}

CInstPriceList::CRowIterator CInstPriceList::BeginRows(int32_t side)
{
    return CRowIterator(*this, 0, side);
}

CInstPriceList::CRowIterator CInstPriceList::EndRows(int32_t side)
{
    return CRowIterator(*this, m_levels.size(), side);
}

CZQRecord* CInstPriceList::FirstOnSide(int32_t side)
{
    if (side == 3)
        side = NextLevelWith(0, kBidSide) < m_levels.size() ? kBidSide : kAskSide;
    if (side != kBidSide && side != kAskSide)
        return nullptr;
    const size_t level = NextLevelWith(0, side);
    return level < m_levels.size() ? m_levels[level].GetFirst(side) : nullptr;
}

CZQRecord* CInstPriceList::FindMatching(const CPriceMatcher& matcher, bool forward)
{
    const auto search = [forward](CInstPriceLevel& level, const CPriceMatcher& sided, int32_t side) {
        return forward ? level.FindFirst(sided, side) : level.FindLast(sided, side);
    };
    const bool hasSide = (matcher.GetFlags() & CPriceMatcher::BIDASK) != 0;
    // A matcher without a side is asked for bids, then for asks.
    CPriceMatcher bids(hasSide ? CPriceMatcher() : matcher);
    CPriceMatcher asks(hasSide ? CPriceMatcher() : matcher);
    bids.SetBidAsk(kBidSide);
    asks.SetBidAsk(kAskSide);
    const size_t count = m_levels.size();
    for (size_t i = 0; i < count; ++i)
    {
        CInstPriceLevel& level = m_levels[forward ? i : count - 1 - i];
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
    for (auto& level : m_levels)
        for (int32_t side : {kBidSide, kAskSide})
            for (CZQRecord* record : level.GetSorted(side))
                if (matcher.Matches(*record))
                    out.push_back(record);
}

size_t CInstPriceList::CollectAllRecords(CRecordPointers& out)
{
    for (auto& level : m_levels)
        for (int32_t side : {kAskSide, kBidSide})
        {
            const auto& sorted = level.GetSorted(side);
            out.insert(out.end(), sorted.begin(), sorted.end());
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
    if (m_level >= m_list->m_levels.size())
        return *this;
    if (++m_position < m_list->Level(m_level).GetSorted(m_side).size())
        return *this;
    m_level = m_list->NextLevelWith(m_level + 1, m_side);
    m_position = 0;
    return *this;
}

bool CInstPriceList::CSideIterator::operator==(const CSideIterator& other) const noexcept
{
    if (m_list != other.m_list || m_side != other.m_side)
        return false;
    const size_t end = m_list->m_levels.size();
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
    if (m_level >= m_list->m_levels.size())
        return;
    CInstPriceLevel& level = m_list->Level(m_level);
    m_bid = level.GetFirst(kBidSide);
    m_ask = level.GetFirst(kAskSide);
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
    if (m_level >= m_list->m_levels.size())
        return *this;
    CInstPriceLevel& level = m_list->Level(m_level);
    const auto& bids = level.GetSorted(kBidSide);
    const auto& asks = level.GetSorted(kAskSide);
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
    m_bid = m_bidPosition < bids.size() ? bids[m_bidPosition] : nullptr;
    m_ask = m_askPosition < asks.size() ? asks[m_askPosition] : nullptr;
    return *this;
}

bool CInstPriceList::CRowIterator::operator==(const CRowIterator& other) const noexcept
{
    return m_list == other.m_list && m_level == other.m_level && m_side == other.m_side && m_bid == other.m_bid &&
           m_ask == other.m_ask;
}
