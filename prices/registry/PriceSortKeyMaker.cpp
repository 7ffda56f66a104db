#include "prices/registry/PriceSortKeyMaker.h"

#include "staticdata/sorting/PriceSortingAlgorithm.h"
#include "staticdata/sorting/ScalarSortNode.h"
#include "staticdata/sorting/SwitchSortNode.h"
#include "staticdata/sorting/SystemSortNode.h"

#include <algorithm>

namespace
{
// The update time in 52 bits, in the order of its fields (year, month, day,
// hour, minute, second, millisecond; the day of the week takes no part), when
// every field lies within the ranges of a real time.
constexpr unsigned kTimeBits = 52;
constexpr uint64_t kTimeMask = (uint64_t{1} << kTimeBits) - 1;

bool CompactTime(const SYSTEMTIME& time, uint64_t& out) noexcept
{
    if (time.wMonth > 15 || time.wDay > 31 || time.wHour > 31 || time.wMinute > 63 || time.wSecond > 63 ||
        time.wMilliseconds > 1023)
        return false;
    out = uint64_t{time.wYear} << 36 | uint64_t{time.wMonth} << 32 | uint64_t{time.wDay} << 27 |
          uint64_t{time.wHour} << 22 | uint64_t{time.wMinute} << 16 | uint64_t{time.wSecond} << 10 |
          time.wMilliseconds;
    return true;
}

// Fills a key front to back. Switch decisions go into the header while no
// value has been written, then gather in a run that shares the next value's
// word when both fit in 64 bits, or takes a word of its own.
template <size_t N> class CKeyWriter
{
public:
    explicit CKeyWriter(CPriceSortKey<N>& key) noexcept : m_key(key) { m_key = CPriceSortKey<N>(); }

    bool Bit(bool notHeld) noexcept
    {
        if (m_headerOpen)
        {
            if (m_headerBits < PriceSortKeys::kHeaderBits)
            {
                m_key.header |= uint64_t{notHeld} << (63 - m_headerBits);
                ++m_headerBits;
                return true;
            }
            m_headerOpen = false;
        }
        if (m_runBits == 64 && !FlushRun())
            return false;
        m_run = m_run << 1 | uint64_t{notHeld};
        ++m_runBits;
        return true;
    }
    // A value of `width` bits (at most 64), larger values later.
    bool Value(uint64_t value, unsigned width) noexcept
    {
        m_headerOpen = false;
        if (m_runBits + width > 64 && !FlushRun())
            return false;
        if (m_used == N)
            return false;
        uint64_t word = width == 64 ? value : value << (64 - m_runBits - width);
        if (m_runBits != 0)
            word |= m_run << (64 - m_runBits);
        Put(PriceSortKeys::PlainWord, word);
        m_run = 0;
        m_runBits = 0;
        return true;
    }
    template <typename Tag>
    bool Rational(const Quintrel_Numeric::CDiscriminatedRational<Tag>& value, bool descending) noexcept
    {
        m_headerOpen = false;
        if (!FlushRun() || m_used + 2 > N)
            return false;
        m_key.words[m_used + 1] = static_cast<uint64_t>(value.denominator());
        Put(descending ? PriceSortKeys::DescendingRationalWord : PriceSortKeys::RationalWord, static_cast<uint64_t>(value.numerator()));
        ++m_used;
        return true;
    }
    void Complete() noexcept
    {
        if (FlushRun())
            m_key.header |= PriceSortKeys::kComplete;
    }

private:
    bool FlushRun() noexcept
    {
        if (m_runBits == 0)
            return true;
        if (m_used == N)
            return false;
        Put(PriceSortKeys::PlainWord, m_run << (64 - m_runBits));
        m_run = 0;
        m_runBits = 0;
        return true;
    }
    void Put(PriceSortKeys::EWordKind kind, uint64_t word) noexcept
    {
        m_key.header |= uint64_t{kind} << (2 * m_used);
        m_key.words[m_used++] = word;
    }

    CPriceSortKey<N>& m_key;
    size_t m_used = 0;
    bool m_headerOpen = true;
    unsigned m_headerBits = 0;
    uint64_t m_run = 0;
    unsigned m_runBits = 0;
};
}

CPriceSortKeyMaker::CPriceSortKeyMaker(const PriceSorting::CPriceSortingAlgorithm& algorithm) : m_algorithm(&algorithm)
{
    CompileOrder(algorithm.GetRoot());
    CompileLevel(algorithm.GetRoot());
    m_orderLeadBits = HeaderBits(m_order, true, 0, 0);
    m_levelLeadBits = HeaderBits(m_level, false, 0, 0);
}

unsigned CPriceSortKeyMaker::HeaderBits(const std::vector<CStep>& steps, bool followSwitches, size_t at,
                                        unsigned bits) const
{
    // A held switch leads into its own list, which ends the key where it
    // ends; one not held goes on with the next step. Each list is walked
    // once, so this is linear in the steps.
    unsigned most = bits;
    for (; bits < PriceSortKeys::kHeaderBits; ++at)
    {
        const CStep& step = steps[at];
        if (step.kind != MemberSwitch && step.kind != NotMemberSwitch && step.kind != FunctionSwitch)
            break;
        ++bits;
        if (followSwitches)
            most = std::max(most, HeaderBits(steps, true, step.inner, bits));
        most = std::max(most, bits);
    }
    return most;
}

CPriceSortKeyMaker::CStep CPriceSortKeyMaker::StepOf(const PriceSorting::CSortNode& node)
{
    using namespace PriceSorting;
    CStep step;
    if (const auto* price = dynamic_cast<const CPriceValueSortNode*>(&node))
        step = CStep{PriceStep, price->IsDescending()};
    else if (const auto* quantity = dynamic_cast<const CQuantitySortNode*>(&node))
        step = CStep{QuantityStep, quantity->IsDescending()};
    else if (const auto* time = dynamic_cast<const CLastModifiedSortNode*>(&node))
        step = CStep{TimeStep, time->IsDescending()};
    else if (dynamic_cast<const CSystemRankSortNode*>(&node))
        step = CStep{RankStep};
    else if (const auto* member = dynamic_cast<const CSwitchSortNode<CMemberPredicate>*>(&node))
        step = CStep{MemberSwitch, false, 0, member->GetPredicate().member};
    else if (const auto* notMember = dynamic_cast<const CSwitchSortNode<CNotMemberPredicate>*>(&node))
        step = CStep{NotMemberSwitch, false, 0, notMember->GetPredicate().member};
    else if (const auto* function = dynamic_cast<const CSwitchSortNode<CFunctionPredicate>*>(&node))
        step = CStep{FunctionSwitch, false, 0, nullptr, function->GetPredicate().function};
    return step;
}

uint32_t CPriceSortKeyMaker::CompileOrder(const PriceSorting::ISortNodeContainer& list)
{
    const auto start = static_cast<uint32_t>(m_order.size());
    const size_t count = list.GetCount();
    for (size_t i = 0; i < count; ++i)
    {
        const PriceSorting::CSortNode* node = list.GetNode(i);
        m_order.push_back(node ? StepOf(*node) : CStep{});
    }
    m_order.push_back(CStep{EndStep});
    for (size_t i = 0; i < count; ++i)
    {
        const CStep& step = m_order[start + i];
        if (step.kind == MemberSwitch || step.kind == NotMemberSwitch || step.kind == FunctionSwitch)
        {
            const uint32_t inner = CompileOrder(*list.GetNode(i)->GetContainer());
            m_order[start + i].inner = inner;
        }
    }
    return start;
}

void CPriceSortKeyMaker::CompileLevel(const PriceSorting::ISortNodeContainer& root)
{
    // Only alignable nodes tell levels apart: a switch by its predicate alone,
    // a scalar node by its value; a node whose level answer a key cannot hold
    // leaves the rest to the sorter.
    const size_t count = root.GetCount();
    for (size_t i = 0; i < count && (m_level.empty() || m_level.back().kind != OpaqueStep); ++i)
    {
        const PriceSorting::CSortNode* node = root.GetNode(i);
        if (!node)
        {
            m_level.push_back(CStep{});
            continue;
        }
        if (dynamic_cast<const PriceSorting::CSystemRankSortNode*>(node))
            continue;
        const auto* alignability = dynamic_cast<const PriceSorting::IConfigurableSortAlignability*>(node);
        if (alignability && !alignability->IsAlignable())
            continue;
        CStep step = StepOf(*node);
        if (step.kind == RankStep || !alignability)
            step = CStep{};
        m_level.push_back(step);
    }
    m_level.push_back(CStep{EndStep});
    m_oneLevel = m_level.size() == 1;
}

bool CPriceSortKeyMaker::Holds(const CStep& step, const CZQRecord& record) noexcept
{
    switch (step.kind)
    {
    case MemberSwitch:
        return (record.*step.member)();
    case NotMemberSwitch:
        return !(record.*step.member)();
    default:
        return step.function(record);
    }
}

template <size_t N>
void CPriceSortKeyMaker::Run(const std::vector<CStep>& steps, bool followSwitches, const CZQRecord& record,
                             CPriceSortKey<N>& key)
{
    CKeyWriter<N> writer(key);
    size_t at = 0;
    for (;;)
    {
        const CStep& step = steps[at];
        switch (step.kind)
        {
        case PriceStep:
            if (!writer.Rational(record.GetPrice(), step.descending))
                return;
            ++at;
            break;
        case QuantityStep:
            if (!writer.Rational(record.GetQuantity(), step.descending))
                return;
            ++at;
            break;
        case TimeStep:
        {
            uint64_t time = 0;
            if (!CompactTime(record.GetDateTime(), time) ||
                !writer.Value(step.descending ? kTimeMask - time : time, kTimeBits))
                return;
            ++at;
            break;
        }
        case RankStep:
            if (!writer.Value(static_cast<uint64_t>(record.GetSystemRank()) ^ (uint64_t{1} << 63), 64))
                return;
            ++at;
            break;
        case MemberSwitch:
        case NotMemberSwitch:
        case FunctionSwitch:
        {
            const bool held = Holds(step, record);
            if (!writer.Bit(!held))
                return;
            at = held && followSwitches ? step.inner : at + 1;
            break;
        }
        case OpaqueStep:
            return;
        case EndStep:
            writer.Complete();
            return;
        }
    }
}

void CPriceSortKeyMaker::MakeOrderKey(const CZQRecord& record, COrderKey& key) const
{
    Run(m_order, true, record, key);
}

void CPriceSortKeyMaker::MakeLevelKey(const CZQRecord& record, CLevelKey& key) const
{
    Run(m_level, false, record, key);
}

bool CPriceSortKeyMaker::TreeLess(const CZQRecord& a, const CZQRecord& b) const
{
    return m_algorithm->Less(a, b);
}

int CPriceSortKeyMaker::TreeCompare(const CZQRecord& a, const CZQRecord& b) const
{
    return m_algorithm->Compare(a, b);
}
