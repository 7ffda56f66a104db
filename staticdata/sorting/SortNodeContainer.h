#pragma once
// An ordered list of sort nodes that orders records by them: the root of a
// price sorter's tree and the list of every switch node.

#include "staticdata/sorting/SortNode.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace PriceSorting
{
class ISortNodeContainer
{
public:
    virtual ~ISortNodeContainer() = default;

    virtual std::unique_ptr<ISortNodeContainer> Clone() const = 0;
    virtual size_t GetCount() const = 0;
    // Null when the index is not below the count.
    virtual CSortNode* GetNode(size_t index) const = 0;
    // Creates the node (CreateSortNode) and inserts it before the index, or
    // appends it when the index is not below the count. Null, with the list
    // unchanged, for a code that names no kind.
    virtual CSortNode* AddNode(size_t index, int32_t type) = 0;
    // Destroys the node; false when the index is not below the count.
    virtual bool RemoveNode(size_t index) = 0;
    // Exchanges two nodes when both indexes are below the count and differ.
    virtual void SwapNodes(size_t i, size_t j) = 0;
    virtual int Compare(const CZQRecord& a, const CZQRecord& b) const = 0;
    virtual bool Less(const CZQRecord& a, const CZQRecord& b) const = 0;
    virtual uint32_t GetSerialisedSize() const = 0;
    virtual bool Serialise(CBlobField& blob) const = 0;
    virtual bool Deserialise(CBlobField& blob) = 0;
    virtual bool IsSameAs(const ISortNodeContainer& other) const = 0;
};
}
