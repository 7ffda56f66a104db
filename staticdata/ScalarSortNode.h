#pragma once
// A node over one scalar value of the record: the stored price (a bid's sign
// reversed, so ascending order puts the highest bid and the lowest ask
// first), the quantity or the update time. Its section is the fully
// configurable node's.

#include "foundation/SystemTime.h"
#include "records/ZQRecord.h"
#include "staticdata/FullyConfigurableSortNode.h"

namespace PriceSorting
{
template <typename Value, const Value& (CZQRecord::*Get)() const noexcept>
class CScalarSortNode final : public CFullyConfigurableSortNode
{
public:
    explicit CScalarSortNode(ESortNodeType type) noexcept : CFullyConfigurableSortNode(type) {}

    std::unique_ptr<CSortNode> Clone() const override { return std::unique_ptr<CSortNode>(new CScalarSortNode(*this)); }
    bool Equal(const CZQRecord& a, const CZQRecord& b) const override { return (a.*Get)() == (b.*Get)(); }
    bool ValueLess(const CZQRecord& a, const CZQRecord& b) const override { return (a.*Get)() < (b.*Get)(); }
    int Order(const CZQRecord& a, const CZQRecord& b) const override
    {
        const Value& x = IsDescending() ? (b.*Get)() : (a.*Get)();
        const Value& y = IsDescending() ? (a.*Get)() : (b.*Get)();
        if (x < y)
            return -1;
        return x == y ? 0 : 1;
    }

private:
    CScalarSortNode(const CScalarSortNode&) = default;
};

using CPriceValueSortNode = CScalarSortNode<CZQRecord::CPrice, &CZQRecord::GetPrice>;
using CQuantitySortNode = CScalarSortNode<CZQRecord::CQuantity, &CZQRecord::GetQuantity>;
using CLastModifiedSortNode = CScalarSortNode<CSystemTime, &CZQRecord::GetDateTime>;
}
