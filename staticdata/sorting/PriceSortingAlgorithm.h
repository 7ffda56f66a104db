#pragma once
// The executable form of a price sorter: the tree of sort nodes that tells
// whether two records belong on the same level and which of them comes
// first. Immutable once built and shared by reference: every price list of
// an instrument keeps its instrument's algorithm.
//
// Section: version 2, then the root list's own section.

#include "staticdata/sorting/SortNodeContainer.h"

#include <cstddef>
#include <memory>
#include <vector>

class CInstLocator;

namespace PriceSorting
{
class CPriceSortingAlgorithm
{
public:
    class CConstIterator;
    class CIterator;

    static constexpr uint8_t kVersion = 2;

    // An empty root list: every record compares equal and Less falls back to
    // the price locator.
    CPriceSortingAlgorithm();
    // A clone of the other's root list.
    CPriceSortingAlgorithm(const CPriceSortingAlgorithm& other);
    CPriceSortingAlgorithm& operator=(const CPriceSortingAlgorithm&) = delete;
    virtual ~CPriceSortingAlgorithm();

    // The built-in default: firm prices, then indicative, then withheld, then
    // all others; within the first three groups the best price first, then
    // (firm and indicative) prices that are not implied, then the earlier
    // update; no node alignable.
    static std::unique_ptr<CPriceSortingAlgorithm> CreateSystemDefault();

    // 0 less, 1 same level, 2 greater.
    int Compare(const CZQRecord& a, const CZQRecord& b) const { return m_root->Compare(a, b); }
    bool Less(const CZQRecord& a, const CZQRecord& b) const { return m_root->Less(a, b); }
    // Both root lists the same (the nodes' sameness).
    bool Equals(const CPriceSortingAlgorithm& other) const;

    uint32_t GetSerialisedSize(const CBlobField& blob) const;
    bool Serialise(CBlobField& blob) const;
    // Reads into a fresh list and takes it only when every node was read;
    // fails on a version below 2.
    bool Deserialise(CBlobField& blob);

    // The same price (stored), the same state in its low 24 bits, and equal
    // under every attribute node met, in pre-order, before the first node of
    // another kind.
    bool HasSamePriceLine(const CZQRecord& a, const CZQRecord& b) const;

    const ISortNodeContainer& GetRoot() const noexcept { return *m_root; }

    CConstIterator Begin() const;
    CConstIterator End() const;
    CIterator Begin();
    CIterator End();

    // Creates a node of the kind at the position's index in the position's
    // container; a cursor at the new node, or End when the kind is unknown.
    static CIterator InsertNode(CPriceSortingAlgorithm& algorithm, const CIterator& position, int32_t type);

private:
    std::unique_ptr<ISortNodeContainer> m_root;
};

// A cursor over the node tree in pre-order: a switch node, then every node
// of its list, then that list's end position, then the switch node's next
// sibling. The current node is none at an end position; the root list's end
// is the algorithm's End.
class CPriceSortingAlgorithm::CConstIterator
{
public:
    virtual ~CConstIterator() = default;

    const CSortNode* operator*() const noexcept;
    CConstIterator& operator++();
    bool operator==(const CConstIterator& other) const noexcept;
    bool operator!=(const CConstIterator& other) const noexcept { return !(*this == other); }
    size_t GetDepth() const noexcept { return m_frames.size(); }

protected:
    friend class CPriceSortingAlgorithm;

    struct CFrame
    {
        ISortNodeContainer* container;
        size_t index;
        bool operator==(const CFrame&) const noexcept = default;
    };

    CConstIterator(const CPriceSortingAlgorithm& algorithm, size_t rootIndex);

    const CPriceSortingAlgorithm* m_algorithm;
    std::vector<CFrame> m_frames;
};

class CPriceSortingAlgorithm::CIterator : public CConstIterator
{
public:
    CSortNode* operator*() const noexcept { return const_cast<CSortNode*>(CConstIterator::operator*()); }
    CIterator& operator++()
    {
        CConstIterator::operator++();
        return *this;
    }

private:
    friend class CPriceSortingAlgorithm;
    CIterator(CPriceSortingAlgorithm& algorithm, size_t rootIndex) : CConstIterator(algorithm, rootIndex) {}
};

// Whether the algorithm lists asks from the lowest price up: false only when
// it puts a firm, tradable ask at 2 before an otherwise equal one at 1.
bool OrdersAsksByAscendingPrice(const CPriceSortingAlgorithm& algorithm, const CInstLocator& instrument);
}
