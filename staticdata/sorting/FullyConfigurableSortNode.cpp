#include "staticdata/sorting/FullyConfigurableSortNode.h"

#include "records/BlobField.h"

namespace PriceSorting
{
bool CFullyConfigurableSortNode::Less(const CZQRecord& a, const CZQRecord& b) const
{
    return m_descending ? ValueLess(b, a) : ValueLess(a, b);
}

int CFullyConfigurableSortNode::Compare(const CZQRecord& a, const CZQRecord& b) const
{
    if (!m_alignable)
        return kCompareSameLevel;
    // Less, then Equal, in one answer.
    const int order = Order(a, b);
    if (order < 0)
        return kCompareBefore;
    return order == 0 ? kCompareSameLevel : kCompareAfter;
}

bool CFullyConfigurableSortNode::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && CSortNode::Serialise(blob) &&
           blob.WriteInt32(m_alignable ? 1 : 0) && blob.WriteInt32(m_descending ? 1 : 0);
}

bool CFullyConfigurableSortNode::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    bool alignable = false;
    bool descending = false;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !CSortNode::Deserialise(blob) ||
        !blob.ReadBool(alignable) || !blob.ReadBool(descending))
        return false;
    m_alignable = alignable;
    m_descending = descending;
    return true;
}

bool CFullyConfigurableSortNode::IsSameAs(const CSortNode& other) const
{
    const auto* node = dynamic_cast<const CFullyConfigurableSortNode*>(&other);
    return node && node->GetType() == GetType() && node->m_alignable == m_alignable &&
           node->m_descending == m_descending;
}
}
