#pragma once
// A node over one price-format attribute value of the record: the value in
// the attribute's slot of the record's primary attribute values, for the
// common side (sides 4) or for the record's own side when the node's side
// mask (1 buyer, 2 seller) holds it. Records with a value come first in
// ascending order; a record without one sorts after them.
//
// Section: version 2, the 17-byte fully configurable section, the attribute
// index and the sides; a version-1 section has no sides (they are 4).

#include "staticdata/sorting/FullyConfigurableSortNode.h"

#include <cstdint>

class CDataField;

namespace PriceSorting
{
class IPriceAttributeBasedSorter
{
public:
    virtual ~IPriceAttributeBasedSorter() = default;
    virtual uint32_t GetAttributeIndex() const = 0;
    virtual void SetAttributeIndex(uint32_t index) = 0;
    virtual int32_t GetSides() const = 0;
    virtual void SetSides(int32_t sides) = 0;
};

class CPriceAttributeBasedSortNode final : public CFullyConfigurableSortNode, public IPriceAttributeBasedSorter
{
public:
    static constexpr uint8_t kVersion = 2;
    static constexpr uint32_t kSerialisedSize = 30;
    static constexpr int32_t kCommonSide = 4;

    CPriceAttributeBasedSortNode() noexcept : CFullyConfigurableSortNode(PriceAttribute) {}

    std::unique_ptr<CSortNode> Clone() const override;
    // Both missing, or both present and equal.
    bool Equal(const CZQRecord& a, const CZQRecord& b) const override;
    bool ValueLess(const CZQRecord& a, const CZQRecord& b) const override;
    uint32_t GetSerialisedSize() const override { return kSerialisedSize; }
    bool Serialise(CBlobField& blob) const override;
    bool Deserialise(CBlobField& blob) override;

    uint32_t GetAttributeIndex() const override { return m_attributeIndex; }
    void SetAttributeIndex(uint32_t index) override { m_attributeIndex = index; }
    int32_t GetSides() const override { return m_sides; }
    void SetSides(int32_t sides) override { m_sides = sides; }

    // The record's value for the node, or null.
    const CDataField* FindValue(const CZQRecord& record) const noexcept;

private:
    CPriceAttributeBasedSortNode(const CPriceAttributeBasedSortNode&) = default;

    uint32_t m_attributeIndex = 0xFFFFFFFF;
    int32_t m_sides = kCommonSide;
};
}
