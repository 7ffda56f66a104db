#include "prices/registry/InstPriceLevel.h"

#include "actions/PriceMatcher.h"
#include "records/ZQRecord.h"
#include "staticdata/sorting/PriceSortingAlgorithm.h"

#include <algorithm>

namespace
{
// Scratch room for merging, kept between sorts (window thread only).
thread_local CInstPriceLevel::CRecords t_merged;
}

void CInstPriceLevel::Add(CZQRecord& record, int32_t side)
{
    CSide& records = Side(side);
    if (!m_deferred)
        InsertSorted(records.sorted, record);
    else if (records.sorted.empty() && records.pending.empty())
        records.sorted.push_back(&record);
    else
        records.pending.push_back(&record);
}

void CInstPriceLevel::InsertSorted(CRecords& sorted, CZQRecord& record) const
{
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), &record,
                                     [this](const CZQRecord* a, const CZQRecord* b) { return m_algorithm->Less(*a, *b); });
    sorted.insert(at, &record);
}

void CInstPriceLevel::Sort(CSide& side)
{
    if (side.pending.empty())
        return;
    if (side.pending.size() == 1)
        InsertSorted(side.sorted, *side.pending.front());
    else
    {
        const auto less = [this](const CZQRecord* a, const CZQRecord* b) { return m_algorithm->Less(*a, *b); };
        std::stable_sort(side.pending.begin(), side.pending.end(), less);
        t_merged.clear();
        t_merged.reserve(side.sorted.size() + side.pending.size());
        // On equal keys the record already sorted comes first.
        std::merge(side.sorted.begin(), side.sorted.end(), side.pending.begin(), side.pending.end(),
                   std::back_inserter(t_merged), less);
        side.sorted.swap(t_merged);
    }
    side.pending.clear();
}

bool CInstPriceLevel::Remove(const CZQRecord& record, int32_t side)
{
    CSide& records = Side(side);
    Sort(records);
    CRecords& sorted = records.sorted;
    // The records are never changed while held, so the lower bound finds the
    // very record; the scan is a safety net for an order that is not total.
    auto at = std::lower_bound(sorted.begin(), sorted.end(), &record,
                               [this](const CZQRecord* a, const CZQRecord* b) { return m_algorithm->Less(*a, *b); });
    if (at == sorted.end() || *at != &record)
        at = std::find(sorted.begin(), sorted.end(), &record);
    if (at == sorted.end())
        return false;
    sorted.erase(at);
    return true;
}

const CInstPriceLevel::CRecords& CInstPriceLevel::GetSorted(int32_t side)
{
    CSide& records = Side(side);
    Sort(records);
    return records.sorted;
}

CZQRecord* CInstPriceLevel::GetFirst(int32_t side)
{
    const CRecords& sorted = GetSorted(side);
    return sorted.empty() ? nullptr : sorted.front();
}

bool CInstPriceLevel::IsEmpty() const noexcept
{
    return !HasSide(1) && !HasSide(2);
}

bool CInstPriceLevel::HasSide(int32_t side) const noexcept
{
    const CSide& records = Side(side);
    return !records.sorted.empty() || !records.pending.empty();
}

const CZQRecord* CInstPriceLevel::GetRepresentative() const noexcept
{
    for (const CSide* side : {&m_bids, &m_asks})
    {
        if (!side->sorted.empty())
            return side->sorted.front();
        if (!side->pending.empty())
            return side->pending.front();
    }
    return nullptr;
}

CZQRecord* CInstPriceLevel::FindFirst(const CPriceMatcher& matcher, int32_t side)
{
    for (CZQRecord* record : GetSorted(side))
        if (matcher.Matches(*record))
            return record;
    return nullptr;
}

CZQRecord* CInstPriceLevel::FindLast(const CPriceMatcher& matcher, int32_t side)
{
    const CRecords& sorted = GetSorted(side);
    for (auto at = sorted.rbegin(); at != sorted.rend(); ++at)
        if (matcher.Matches(**at))
            return *at;
    return nullptr;
}
