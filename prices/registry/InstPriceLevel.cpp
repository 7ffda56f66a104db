#include "prices/registry/InstPriceLevel.h"

#include "actions/PriceMatcher.h"
#include "records/ZQRecord.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

namespace
{
// Pending nodes a side holds before an addition sorts them in anyway.
constexpr uint32_t kMostPending = (uint32_t{1} << 26) - 1;
// Sides of up to this many nodes have all their leads fetched at once before
// a search, rather than line after line as the search goes.
constexpr size_t kPrefetchedLeads = 256;
// Pending nodes that MergePending sorts without a heap buffer.
constexpr size_t kStackPending = 64;
}

CPriceNode** CInstPriceLevel::CSide::NewBlock(unsigned log2) noexcept
{
    const size_t capacity = size_t{1} << log2;
    void* block = ::operator new(capacity * (sizeof(uint64_t) + sizeof(CPriceNode*)), std::nothrow);
    return block ? reinterpret_cast<CPriceNode**>(static_cast<uint64_t*>(block) + capacity) : nullptr;
}

void CInstPriceLevel::CSide::DeleteBlock(CPriceNode** nodes, unsigned log2) noexcept
{
    ::operator delete(reinterpret_cast<uint64_t*>(nodes) - (size_t{1} << log2));
}

void CInstPriceLevel::CSide::Release() noexcept
{
    if (m_capacityLog2)
        DeleteBlock(m_many, m_capacityLog2);
    m_one = nullptr;
    m_size = 0;
    m_pending = 0;
    m_capacityLog2 = 0;
}

void CInstPriceLevel::CSide::Reserve(const CNodeLess& less)
{
    if (m_size < Capacity())
        return;
    if (m_size == std::numeric_limits<uint32_t>::max())
        throw std::length_error("price level side");
    if (!Resize(m_capacityLog2 + 1, less))
        throw std::bad_alloc();
}

bool CInstPriceLevel::CSide::Resize(unsigned log2, const CNodeLess& less)
{
    if (log2 == 0)
    {
        CPriceNode* only = m_size ? m_many[0] : nullptr;
        DeleteBlock(m_many, m_capacityLog2);
        m_one = only;
        m_capacityLog2 = 0;
        return true;
    }
    CPriceNode** nodes = NewBlock(log2);
    if (!nodes)
        return false;
    uint64_t* leads = reinterpret_cast<uint64_t*>(nodes) - (size_t{1} << log2);
    if (m_capacityLog2)
    {
        std::memcpy(nodes, m_many, m_size * sizeof(CPriceNode*));
        std::memcpy(leads, Leads(), m_size * sizeof(uint64_t));
        DeleteBlock(m_many, m_capacityLog2);
    }
    else if (m_size)
    {
        nodes[0] = m_one;
        leads[0] = less.LeadOf(m_one);
    }
    m_many = nodes;
    m_capacityLog2 = log2;
    return true;
}

size_t CInstPriceLevel::CSide::Bound(size_t count, uint64_t lead, const CPriceNode* node, const CNodeLess& less,
                                     bool upper) const
{
    CPriceNode* const* nodes = Data();
    const auto before = [&](size_t index) {
        const uint64_t held = LeadAt(index, less);
        return upper ? !less(lead, node, held, nodes[index]) : less(held, nodes[index], lead, node);
    };
    if (less.leads)
        PrefetchSorted();
    size_t low = 0;
    while (count > 0)
    {
        const size_t half = count / 2;
        if (before(low + half))
        {
            low += half + 1;
            count -= half + 1;
        }
        else
            count = half;
    }
    return low;
}

void CInstPriceLevel::CSide::PrefetchSorted() const noexcept
{
    const size_t count = m_size - m_pending;
    if (!m_capacityLog2 || count > kPrefetchedLeads)
        return;
    const auto* first = reinterpret_cast<const char*>(Leads());
    const auto* last = reinterpret_cast<const char*>(Leads() + count);
    for (const char* line = first; line < last; line += 64)
        __builtin_prefetch(line);
    if (count)
        __builtin_prefetch(last - 1);
    // The first node, which a read of the best price wants next.
    __builtin_prefetch(m_many);
}

void CInstPriceLevel::CSide::Put(size_t index, size_t end, CPriceNode* node, uint64_t lead) noexcept
{
    CPriceNode** nodes = Data();
    std::memmove(nodes + index + 1, nodes + index, (end - index) * sizeof(CPriceNode*));
    nodes[index] = node;
    if (m_capacityLog2)
    {
        uint64_t* leads = Leads();
        std::memmove(leads + index + 1, leads + index, (end - index) * sizeof(uint64_t));
        leads[index] = lead;
    }
}

void CInstPriceLevel::CSide::InsertSorted(CPriceNode* node, uint64_t lead, const CNodeLess& less)
{
    Put(Bound(m_size - m_pending, lead, node, less, false), m_size, node, lead);
    ++m_size;
}

void CInstPriceLevel::CSide::AppendPending(CPriceNode* node, uint64_t lead) noexcept
{
    Data()[m_size] = node;
    if (m_capacityLog2)
        Leads()[m_size] = lead;
    ++m_size;
    ++m_pending;
}

void CInstPriceLevel::CSide::Sort(const CNodeLess& less)
{
    if (m_pending == 0)
        return;
    const size_t sorted = m_size - m_pending;
    if (m_pending == 1)
    {
        // Behind the sorted nodes of equal keys, as a merge puts it.
        CPriceNode* node = Data()[sorted];
        const uint64_t lead = LeadAt(sorted, less);
        Put(Bound(sorted, lead, node, less, true), sorted, node, lead);
    }
    else
        MergePending(less);
    m_pending = 0;
}

void CInstPriceLevel::CSide::MergePending(const CNodeLess& less)
{
    // Several pending nodes lie in a block. They are sorted apart (stably)
    // and merged in from the back, a sorted node first on equal keys.
    struct CPending
    {
        uint64_t lead;
        CPriceNode* node;
    };
    CPriceNode** nodes = m_many;
    uint64_t* leads = Leads();
    const size_t sorted = m_size - m_pending;
    const size_t count = m_pending;
    CPending onStack[kStackPending];
    std::unique_ptr<CPending[]> onHeap;
    CPending* pending = onStack;
    if (count > kStackPending)
    {
        onHeap.reset(new (std::nothrow) CPending[count]);
        pending = onHeap.get();
    }
    if (!pending)
    {
        // No room to sort them apart: each goes after the nodes it does not
        // come before, which is the order the merge gives.
        for (size_t at = sorted; at < m_size; ++at)
        {
            CPriceNode* node = nodes[at];
            const uint64_t lead = leads[at];
            Put(Bound(at, lead, node, less, true), at, node, lead);
        }
        return;
    }
    for (size_t i = 0; i < count; ++i)
        pending[i] = CPending{leads[sorted + i], nodes[sorted + i]};
    std::stable_sort(pending, pending + count, [&less](const CPending& a, const CPending& b) {
        return less(a.lead, a.node, b.lead, b.node);
    });
    size_t left = sorted;
    size_t right = count;
    for (size_t to = m_size; right > 0;)
    {
        --to;
        if (left > 0 && less(pending[right - 1].lead, pending[right - 1].node, leads[left - 1], nodes[left - 1]))
        {
            --left;
            nodes[to] = nodes[left];
            leads[to] = leads[left];
        }
        else
        {
            --right;
            nodes[to] = pending[right].node;
            leads[to] = pending[right].lead;
        }
    }
}

CPriceNode* CInstPriceLevel::CSide::Remove(const CPriceNode& probe, uint64_t lead, const CNodeLess& less)
{
    // A few pending nodes are looked through where they lie, so that a
    // removal does not sort in the additions before it (which the next read
    // of the side then merges in one go); more are sorted in first.
    if (m_pending > kMostScannedPending)
        Sort(less);
    CPriceNode** nodes = Data();
    const size_t size = m_size;
    const size_t sorted = size - m_pending;
    const auto held = [&probe](const CPriceNode* node) { return node == &probe || node->record == probe.record; };
    size_t at = static_cast<size_t>(std::find_if(nodes + sorted, nodes + size, held) - nodes);
    if (at == size)
    {
        // Records are never changed while held, so the lower bound finds
        // the node; the scan is a safety net for an order that is not total.
        at = Bound(sorted, lead, &probe, less, false);
        if (at == sorted || !held(nodes[at]))
            at = static_cast<size_t>(std::find_if(nodes, nodes + sorted, held) - nodes);
        if (at == sorted)
            return nullptr;
    }
    else
        --m_pending;
    CPriceNode* node = nodes[at];
    std::memmove(nodes + at, nodes + at + 1, (size - at - 1) * sizeof(CPriceNode*));
    if (m_capacityLog2)
    {
        uint64_t* leads = Leads();
        std::memmove(leads + at, leads + at + 1, (size - at - 1) * sizeof(uint64_t));
    }
    --m_size;
    // The sorted part is never empty while the side has nodes.
    if (m_size != 0 && m_size == m_pending)
        Sort(less);
    // A block a quarter full goes down to half (in place for one node).
    if (m_capacityLog2 && m_size * 4 <= Capacity())
        Resize(m_size <= 1 ? 0 : m_capacityLog2 - 1, less);
    return node;
}

void CInstPriceLevel::Add(CPriceNode* node, uint64_t lead, int32_t side, bool deferred, const CNodeLess& less)
{
    CSide& nodes = Side(side);
    if (!deferred || nodes.IsEmpty())
        nodes.InsertSorted(node, lead, less);
    else
    {
        if (nodes.GetPending() == kMostPending)
            nodes.Sort(less);
        nodes.AppendPending(node, lead);
        // The read that sorts it in usually follows.
        if (less.leads)
            nodes.PrefetchSorted();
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
