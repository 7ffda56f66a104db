#pragma once
// A node over the system rank the server gives every price (a lower rank
// first). It never separates levels and has no settings; its section holds
// only the base section (8 bytes).

#include "records/ZQRecord.h"
#include "staticdata/sorting/SortNode.h"

namespace PriceSorting
{
struct CSystemRankComparator
{
    bool Less(const CZQRecord& a, const CZQRecord& b) const noexcept { return a.GetSystemRank() < b.GetSystemRank(); }
    bool Equal(const CZQRecord& a, const CZQRecord& b) const noexcept
    {
        return a.GetSystemRank() == b.GetSystemRank();
    }
};

template <typename Comparator> class CSystemSortNode final : public CSortNode
{
public:
    static constexpr uint32_t kSerialisedSize = 8;

    explicit CSystemSortNode(ESortNodeType type) noexcept : CSortNode(type) {}

    std::unique_ptr<CSortNode> Clone() const override { return std::unique_ptr<CSortNode>(new CSystemSortNode(*this)); }
    bool Equal(const CZQRecord& a, const CZQRecord& b) const override { return m_comparator.Equal(a, b); }
    bool Less(const CZQRecord& a, const CZQRecord& b) const override { return m_comparator.Less(a, b); }
    int Compare(const CZQRecord&, const CZQRecord&) const override { return kCompareSameLevel; }
    uint32_t GetSerialisedSize() const override { return kSerialisedSize; }
    bool Serialise(CBlobField& blob) const override { return SerialiseSection(blob); }
    bool Deserialise(CBlobField& blob) override { return DeserialiseSection(blob); }
    bool IsSameAs(const CSortNode& other) const override
    {
        return dynamic_cast<const CSystemSortNode*>(&other) && other.GetType() == GetType();
    }

private:
    CSystemSortNode(const CSystemSortNode&) = default;
    // A section holding the base section.
    bool SerialiseSection(CBlobField& blob) const;
    bool DeserialiseSection(CBlobField& blob);

    Comparator m_comparator;
};

extern template class CSystemSortNode<CSystemRankComparator>;
using CSystemRankSortNode = CSystemSortNode<CSystemRankComparator>;
}
