#include "prices/registry/InstPriceLevel.h"

#include "actions/PriceMatcher.h"
#include "records/ZQRecord.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace
{
// Pending nodes a side holds before an addition sorts them in anyway.
constexpr uint32_t kMostPending = (uint32_t{1} << 26) - 1;
}

void CInstPriceLevel::CSide::Release() noexcept
{
    if (m_capacityLog2)
        delete[] m_many;
    m_one = nullptr;
    m_size = 0;
    m_pending = 0;
    m_capacityLog2 = 0;
}

void CInstPriceLevel::CSide::Reserve()
{
    if (m_size < Capacity())
        return;
    if (m_size == std::numeric_limits<uint32_t>::max())
        throw std::length_error("price level side");
    const unsigned log2 = m_capacityLog2 + 1;
    auto* block = new CPriceNode*[size_t{1} << log2];
    std::memcpy(block, Data(), m_size * sizeof(CPriceNode*));
    if (m_capacityLog2)
        delete[] m_many;
    m_many = block;
    m_capacityLog2 = log2;
}

bool CInstPriceLevel::CSide::Resize(unsigned log2) noexcept
{
    CPriceNode** old = m_capacityLog2 ? m_many : nullptr;
    if (log2 == 0)
    {
        m_one = m_size ? old[0] : nullptr;
    }
    else
    {
        auto* block = new (std::nothrow) CPriceNode*[size_t{1} << log2];
        if (!block)
            return false;
        std::memcpy(block, Data(), m_size * sizeof(CPriceNode*));
        m_many = block;
    }
    delete[] old;
    m_capacityLog2 = log2;
    return true;
}

void CInstPriceLevel::CSide::InsertSorted(CPriceNode* node, const CNodeLess& less)
{
    CPriceNode** data = Data();
    CPriceNode** sortedEnd = data + (m_size - m_pending);
    CPriceNode** at = std::lower_bound(data, sortedEnd, node, less);
    std::memmove(at + 1, at, static_cast<size_t>(data + m_size - at) * sizeof(CPriceNode*));
    *at = node;
    ++m_size;
}

void CInstPriceLevel::CSide::AppendPending(CPriceNode* node) noexcept
{
    Data()[m_size++] = node;
    ++m_pending;
}

void CInstPriceLevel::CSide::Sort(const CNodeLess& less)
{
    if (m_pending == 0)
        return;
    CPriceNode** data = Data();
    CPriceNode** sortedEnd = data + (m_size - m_pending);
    CPriceNode** end = data + m_size;
    if (m_pending == 1)
    {
        CPriceNode* node = *sortedEnd;
        CPriceNode** at = std::lower_bound(data, sortedEnd, node, less);
        std::memmove(at + 1, at, static_cast<size_t>(sortedEnd - at) * sizeof(CPriceNode*));
        *at = node;
    }
    else
    {
        std::stable_sort(sortedEnd, end, less);
        // On equal keys the node already sorted comes first.
        std::inplace_merge(data, sortedEnd, end, less);
    }
    m_pending = 0;
}

CPriceNode* CInstPriceLevel::CSide::Remove(const CPriceNode& probe, const CNodeLess& less)
{
    Sort(less);
    CPriceNode** data = Data();
    CPriceNode** end = data + m_size;
    // Records are never changed while held, so the lower bound finds the
    // node; the scan is a safety net for an order that is not total.
    CPriceNode** at = std::lower_bound(data, end, &probe, less);
    if (at == end || (*at)->record != probe.record)
        at = std::find_if(data, end, [&](const CPriceNode* node) { return node->record == probe.record; });
    if (at == end)
        return nullptr;
    CPriceNode* node = *at;
    std::memmove(at, at + 1, static_cast<size_t>(end - at - 1) * sizeof(CPriceNode*));
    --m_size;
    // A block a quarter full goes down to half (in place for one node).
    if (m_capacityLog2 && m_size * 4 <= Capacity())
        Resize(m_size <= 1 ? 0 : m_capacityLog2 - 1);
    return node;
}

void CInstPriceLevel::Add(CPriceNode* node, int32_t side, bool deferred, const CNodeLess& less)
{
    CSide& nodes = Side(side);
    if (!deferred || nodes.IsEmpty())
        nodes.InsertSorted(node, less);
    else
    {
        if (nodes.GetPending() == kMostPending)
            nodes.Sort(less);
        nodes.AppendPending(node);
    }
}

std::span<CPriceNode* const> CInstPriceLevel::GetSorted(int32_t side, const CNodeLess& less)
{
    CSide& nodes = Side(side);
    nodes.Sort(less);
    return nodes.GetSorted();
}

CZQRecord* CInstPriceLevel::GetFirst(int32_t side, const CNodeLess& less)
{
    const auto sorted = GetSorted(side, less);
    return sorted.empty() ? nullptr : sorted.front()->record;
}

const CZQRecord* CInstPriceLevel::GetRepresentative() const noexcept
{
    const CSide& nodes = m_bids.IsEmpty() ? m_asks : m_bids;
    return nodes.IsEmpty() ? nullptr : nodes.GetAt(0)->record;
}

CZQRecord* CInstPriceLevel::FindFirst(const CPriceMatcher& matcher, int32_t side, const CNodeLess& less)
{
    for (CPriceNode* node : GetSorted(side, less))
        if (matcher.Matches(*node->record))
            return node->record;
    return nullptr;
}

CZQRecord* CInstPriceLevel::FindLast(const CPriceMatcher& matcher, int32_t side, const CNodeLess& less)
{
    const auto sorted = GetSorted(side, less);
    for (auto at = sorted.rbegin(); at != sorted.rend(); ++at)
        if (matcher.Matches(*(*at)->record))
            return (*at)->record;
    return nullptr;
}
