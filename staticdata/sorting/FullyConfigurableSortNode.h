#pragma once
// A node that compares one value of two records, in ascending or descending
// order, and that may separate levels (alignable).
//
// Section: version 1, the base section, alignable and descending (32-bit
// each), 17 bytes.

#include "staticdata/sorting/SortNode.h"

namespace PriceSorting
{
class CFullyConfigurableSortNode : public CSortNode, public IConfigurableSortAlignability, public IConfigurableSortPolarity
{
public:
    static constexpr uint8_t kVersion = 1;
    static constexpr uint32_t kSerialisedSize = 17;

    explicit CFullyConfigurableSortNode(ESortNodeType type) noexcept : CSortNode(type) {}

    // ValueLess in the node's polarity.
    bool Less(const CZQRecord& a, const CZQRecord& b) const override;
    // 1 unless alignable; else 0 when Less, 1 when Equal, 2 otherwise (a
    // descending node puts the larger value in the earlier level).
    int Compare(const CZQRecord& a, const CZQRecord& b) const override;
    uint32_t GetSerialisedSize() const override { return kSerialisedSize; }
    bool Serialise(CBlobField& blob) const override;
    bool Deserialise(CBlobField& blob) override;
    // Another fully configurable node with the same type code, alignability
    // and polarity.
    bool IsSameAs(const CSortNode& other) const override;
    // The ascending comparison of the node's value.
    virtual bool ValueLess(const CZQRecord& a, const CZQRecord& b) const = 0;

    bool IsAlignable() const override { return m_alignable; }
    void SetAlignable(bool alignable) override { m_alignable = alignable; }
    bool IsDescending() const override { return m_descending; }
    void SetDescending(bool descending) override { m_descending = descending; }

protected:
    CFullyConfigurableSortNode(const CFullyConfigurableSortNode&) = default;

private:
    bool m_alignable = false;
    bool m_descending = false;
};
}
