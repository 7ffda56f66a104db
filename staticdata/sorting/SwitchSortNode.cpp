#include "staticdata/sorting/SwitchSortNode.h"

#include "records/BlobField.h"

namespace PriceSorting
{
bool IsRecordNotTradable(const CZQRecord& record) noexcept
{
    return !IsRecordTradable(record);
}

template <typename Predicate> std::unique_ptr<CSortNode> CSwitchSortNode<Predicate>::Clone() const
{
    return std::unique_ptr<CSortNode>(new CSwitchSortNode(*this));
}

template <typename Predicate> bool CSwitchSortNode<Predicate>::Equal(const CZQRecord& a, const CZQRecord& b) const
{
    const bool p = m_predicate(a);
    const bool q = m_predicate(b);
    if (!p)
        return !q;
    return q && m_list.Equal(a, b);
}

template <typename Predicate> bool CSwitchSortNode<Predicate>::Less(const CZQRecord& a, const CZQRecord& b) const
{
    if (!m_predicate(a))
        return false;
    return !m_predicate(b) || m_list.Less(a, b);
}

template <typename Predicate> int CSwitchSortNode<Predicate>::Order(const CZQRecord& a, const CZQRecord& b) const
{
    const bool p = m_predicate(a);
    const bool q = m_predicate(b);
    if (p != q)
        return p ? -1 : 1;
    if (!p)
        return 0;
    if (m_list.Less(a, b))
        return -1;
    return m_list.Equal(a, b) ? 0 : 1;
}

template <typename Predicate> int CSwitchSortNode<Predicate>::Compare(const CZQRecord& a, const CZQRecord& b) const
{
    if (!m_alignable)
        return kCompareSameLevel;
    const bool p = m_predicate(a);
    const bool q = m_predicate(b);
    if (p == q)
        return kCompareSameLevel;
    return p ? kCompareBefore : kCompareAfter;
}

template <typename Predicate> bool CSwitchSortNode<Predicate>::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && CSortNode::Serialise(blob) && m_list.Serialise(blob) &&
           blob.WriteInt32(m_alignable ? 1 : 0);
}

template <typename Predicate> bool CSwitchSortNode<Predicate>::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    CSortNodeList list;
    bool alignable = false;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !CSortNode::Deserialise(blob) ||
        !list.Deserialise(blob) || !blob.ReadBool(alignable))
        return false;
    m_list.Swap(list);
    m_alignable = alignable;
    return true;
}

template <typename Predicate> bool CSwitchSortNode<Predicate>::IsSameAs(const CSortNode& other) const
{
    const auto* node = dynamic_cast<const CSwitchSortNode*>(&other);
    return node && node->GetType() == GetType() && node->m_alignable == m_alignable && m_list.IsSameAs(node->m_list);
}

template class CSwitchSortNode<CMemberPredicate>;
template class CSwitchSortNode<CNotMemberPredicate>;
template class CSwitchSortNode<CFunctionPredicate>;
}
