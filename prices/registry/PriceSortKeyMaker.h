#pragma once
// A price sorter compiled for its price lists: makes every record's order key
// (the criteria of the sorter's strict order, in tree order) and level key
// (the criteria of its alignable top-level nodes), and compares records by
// them. Where the keys cannot tell two records apart the sorter's own tree
// decides, so every answer is exactly the sorter's.
//
// The program is flat: one step a node, the nodes of every list followed by
// an end step, and a switch step knowing where its own list starts.

#include "prices/registry/PriceSortKey.h"
#include "records/ZQRecord.h"

#include <cstdint>
#include <vector>

namespace PriceSorting
{
class CPriceSortingAlgorithm;
class CSortNode;
class ISortNodeContainer;
}

using COrderKey = CPriceSortKey<3>;
using CLevelKey = CPriceSortKey<2>;

class CPriceSortKeyMaker
{
public:
    // The algorithm must outlive the maker.
    explicit CPriceSortKeyMaker(const PriceSorting::CPriceSortingAlgorithm& algorithm);

    void MakeOrderKey(const CZQRecord& record, COrderKey& key) const;
    void MakeLevelKey(const CZQRecord& record, CLevelKey& key) const;

    // The sorter's Less, through the keys made of a and b (the locator is the
    // order key's last criterion).
    bool Less(const COrderKey& aKey, uint64_t aLocator, const CZQRecord& a, const COrderKey& bKey, uint64_t bLocator,
              const CZQRecord& b) const
    {
        // Under one locator a switch whose sub-list finds two records in
        // the wrong order hands them on to the nodes after it, which a key
        // does not follow: two records of one locator (never both in a
        // registry) are left to the sorter; a record is never before itself.
        if (aLocator == bLocator)
            return &a != &b && TreeLess(a, b);
        const int order = PriceSortKeys::CompareKeys(aKey, bKey);
        if (order == 0)
            return aLocator < bLocator;
        return order == PriceSortKeys::kUndecided ? TreeLess(a, b) : order < 0;
    }
    // The sorter's Compare (0 before, 1 same level, 2 after) of a record
    // with key aKey against a record of the level with key bKey; b is asked
    // for only when the keys cannot tell.
    template <typename Representative>
    int CompareLevels(const CLevelKey& aKey, const CZQRecord& a, const CLevelKey& bKey, Representative&& b) const
    {
        const int order = PriceSortKeys::CompareKeys(aKey, bKey);
        if (order == PriceSortKeys::kUndecided)
            return TreeCompare(a, b());
        return order + 1;
    }
    // The keys' leads (see PriceSortKey.h): a smaller lead is the earlier
    // record, or level; equal leads leave it to the keys.
    uint64_t OrderLead(const COrderKey& key) const noexcept { return PriceSortKeys::KeyLead(key, m_orderLeadBits); }
    uint64_t LevelLead(const CLevelKey& key) const noexcept { return PriceSortKeys::KeyLead(key, m_levelLeadBits); }
    // True when every record falls into one level.
    bool HasOneLevel() const noexcept { return m_oneLevel; }

    // The price locator as one word in the order of the final tie-break:
    // engine id, then order id (signed).
    static uint64_t LocatorWord(const CPriceLocator& locator) noexcept
    {
        return static_cast<uint64_t>(locator.GetEngineId().Get()) << 32 |
               (static_cast<uint32_t>(locator.GetOrderId().Get()) ^ 0x80000000u);
    }

private:
    enum EStepKind : uint8_t
    {
        PriceStep,
        QuantityStep,
        TimeStep,
        RankStep,
        MemberSwitch,
        NotMemberSwitch,
        FunctionSwitch,
        OpaqueStep,
        EndStep,
    };
    struct CStep
    {
        EStepKind kind = OpaqueStep;
        bool descending = false;
        // For a switch of the order program: the first step of its list.
        uint32_t inner = 0;
        bool (CZQRecord::*member)() const noexcept = nullptr;
        bool (*function)(const CZQRecord&) noexcept = nullptr;
    };

    // Appends the steps of the list and, after them, those of every list
    // nested in it; the index of the list's first step.
    uint32_t CompileOrder(const PriceSorting::ISortNodeContainer& list);
    void CompileLevel(const PriceSorting::ISortNodeContainer& root);
    // The most switch decisions a record's path puts into the key's header
    // before its first value, from step `at` with `bits` made.
    unsigned HeaderBits(const std::vector<CStep>& steps, bool followSwitches, size_t at, unsigned bits) const;
    static CStep StepOf(const PriceSorting::CSortNode& node);
    static bool Holds(const CStep& step, const CZQRecord& record) noexcept;
    template <size_t N> static void Run(const std::vector<CStep>& steps, bool followSwitches, const CZQRecord& record,
                                        CPriceSortKey<N>& key);
    bool TreeLess(const CZQRecord& a, const CZQRecord& b) const;
    int TreeCompare(const CZQRecord& a, const CZQRecord& b) const;

    const PriceSorting::CPriceSortingAlgorithm* m_algorithm;
    std::vector<CStep> m_order;
    std::vector<CStep> m_level;
    bool m_oneLevel = true;
    unsigned m_orderLeadBits = 0;
    unsigned m_levelLeadBits = 0;
};
