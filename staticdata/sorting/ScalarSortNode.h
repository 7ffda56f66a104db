#pragma once
// A node over one scalar value of the record: the stored price (a bid's sign
// reversed, so ascending order puts the highest bid and the lowest ask
// first), the quantity or the update time. Its section is the fully
// configurable node's.

#include "foundation/SystemTime.h"
#include "records/ZQRecord.h"
#include "staticdata/sorting/FullyConfigurableSortNode.h"

namespace PriceSorting
{
// Three-way comparisons of the scalar values: negative, 0 or positive.
// Rationals are kept in lowest terms with a positive denominator, so those of
// one denominator compare by their numerators alone.
template <typename Tag> int CompareScalars(const Quintrel_Numeric::CDiscriminatedRational<Tag>& x,
                                           const Quintrel_Numeric::CDiscriminatedRational<Tag>& y) noexcept
{
    if (x.denominator() == y.denominator())
        return (x.numerator() > y.numerator()) - (x.numerator() < y.numerator());
    return Quintrel_Numeric::CDiscriminatedRational<Tag>::CompareExact(x, y);
}
inline int CompareScalars(const CSystemTime& x, const CSystemTime& y) noexcept
{
    if (x < y)
        return -1;
    return x == y ? 0 : 1;
}

template <typename Value, const Value& (CZQRecord::*Get)() const noexcept>
class CScalarSortNode final : public CFullyConfigurableSortNode
{
public:
    explicit CScalarSortNode(ESortNodeType type) noexcept : CFullyConfigurableSortNode(type) {}

    std::unique_ptr<CSortNode> Clone() const override { return std::unique_ptr<CSortNode>(new CScalarSortNode(*this)); }
    bool Equal(const CZQRecord& a, const CZQRecord& b) const override { return (a.*Get)() == (b.*Get)(); }
    bool ValueLess(const CZQRecord& a, const CZQRecord& b) const override
    {
        return CompareScalars((a.*Get)(), (b.*Get)()) < 0;
    }
    int Order(const CZQRecord& a, const CZQRecord& b) const override
    {
        const int order = CompareScalars((a.*Get)(), (b.*Get)());
        return IsDescending() ? -order : order;
    }

private:
    CScalarSortNode(const CScalarSortNode&) = default;
};

using CPriceValueSortNode = CScalarSortNode<CZQRecord::CPrice, &CZQRecord::GetPrice>;
using CQuantitySortNode = CScalarSortNode<CZQRecord::CQuantity, &CZQRecord::GetQuantity>;
using CLastModifiedSortNode = CScalarSortNode<CSystemTime, &CZQRecord::GetDateTime>;
}
