#include "staticdata/sorting/PriceAttributeBasedSortNode.h"

#include "records/AttribValsCollection.h"
#include "records/BlobField.h"
#include "records/ZQRecord.h"

namespace PriceSorting
{
std::unique_ptr<CSortNode> CPriceAttributeBasedSortNode::Clone() const
{
    return std::unique_ptr<CSortNode>(new CPriceAttributeBasedSortNode(*this));
}

const CDataField* CPriceAttributeBasedSortNode::FindValue(const CZQRecord& record) const noexcept
{
    int32_t side = 0;
    if (m_sides == kCommonSide)
        side = kCommonSide;
    else if (record.GetSide() == kBidSide && (m_sides & PrcFmt::SideBuyer))
        side = PrcFmt::SideBuyer;
    else if (record.GetSide() == kAskSide && (m_sides & PrcFmt::SideSeller))
        side = PrcFmt::SideSeller;
    if (side == 0)
        return nullptr;
    const PrcFmt::CAttribValsCollection& values = record.GetAttributeValues();
    if (values.GetEntryCount() < 2)
        return nullptr;
    return values.GetPrimaryValues().GetValue(m_attributeIndex, side);
}

bool CPriceAttributeBasedSortNode::Equal(const CZQRecord& a, const CZQRecord& b) const
{
    const CDataField* x = FindValue(a);
    const CDataField* y = FindValue(b);
    if (!x || !y)
        return !x && !y;
    return *x == *y;
}

bool CPriceAttributeBasedSortNode::ValueLess(const CZQRecord& a, const CZQRecord& b) const
{
    const CDataField* x = FindValue(a);
    if (!x)
        return false;
    const CDataField* y = FindValue(b);
    if (!y)
        return true;
    return *x < *y;
}

bool CPriceAttributeBasedSortNode::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && CFullyConfigurableSortNode::Serialise(blob) &&
           blob.WriteUInt32(m_attributeIndex) && blob.WriteInt32(m_sides);
}

bool CPriceAttributeBasedSortNode::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint32_t index = 0;
    int32_t sides = kCommonSide;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 ||
        !CFullyConfigurableSortNode::Deserialise(blob) || !blob.ReadUInt32(index) ||
        (version >= 2 && !blob.ReadInt32(sides)))
        return false;
    m_attributeIndex = index;
    m_sides = sides;
    return true;
}
}
