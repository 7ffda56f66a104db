#pragma once
// The list of sort nodes that orders records: each node in turn decides
// unless it finds the two records equal; records that every node finds
// equal are ordered by their price locators, engine id first, so the order
// is total over records with different locators. The list owns its nodes.
//
// Byte form: one section, version 1, the node count, then for every node its
// type code and its own section.

#include "staticdata/sorting/SortNodeContainer.h"

#include <memory>
#include <vector>

class CPriceLocator;

namespace PriceSorting
{
class CSortNodeList : public ISortNodeContainer
{
public:
    static constexpr uint8_t kVersion = 1;
    // Lists nest inside switch nodes; a sorter tree read from outside bytes
    // may not nest deeper than this.
    static constexpr unsigned kMaximumDepth = 32;

    CSortNodeList() = default;
    // Clones every node.
    CSortNodeList(const CSortNodeList& other);
    CSortNodeList& operator=(const CSortNodeList&) = delete;
    CSortNodeList(CSortNodeList&&) noexcept = default;
    CSortNodeList& operator=(CSortNodeList&&) noexcept = default;
    ~CSortNodeList() override;

    std::unique_ptr<ISortNodeContainer> Clone() const override;
    size_t GetCount() const override { return m_nodes.size(); }
    CSortNode* GetNode(size_t index) const override;
    CSortNode* AddNode(size_t index, int32_t type) override;
    bool RemoveNode(size_t index) override;
    void SwapNodes(size_t i, size_t j) override;
    // The first node result that is not 1; 1 when every node gives 1.
    int Compare(const CZQRecord& a, const CZQRecord& b) const override;
    bool Less(const CZQRecord& a, const CZQRecord& b) const override;
    uint32_t GetSerialisedSize() const override;
    bool Serialise(CBlobField& blob) const override;
    // Destroys the nodes held, then reads. A failed read keeps the nodes
    // read before the failure: read into a fresh list.
    bool Deserialise(CBlobField& blob) override;
    bool IsSameAs(const ISortNodeContainer& other) const override;
    // The same engine id and order id; the nodes take no part.
    bool Equal(const CZQRecord& a, const CZQRecord& b) const;

    void Swap(CSortNodeList& other) noexcept { m_nodes.swap(other.m_nodes); }

private:
    std::vector<std::unique_ptr<CSortNode>> m_nodes;
};

// The final tie-break: engine id (unsigned), then order id (signed).
bool PriceLocatorLess(const CPriceLocator& a, const CPriceLocator& b) noexcept;
}
