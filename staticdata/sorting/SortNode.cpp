#include "staticdata/sorting/SortNode.h"

#include "records/BlobField.h"
#include "records/ZQRecord.h"
#include "staticdata/sorting/PriceAttributeBasedSortNode.h"
#include "staticdata/sorting/ScalarSortNode.h"
#include "staticdata/sorting/SwitchSortNode.h"
#include "staticdata/sorting/SystemSortNode.h"

namespace PriceSorting
{
CSortNode::~CSortNode() = default;

uint32_t CSortNode::GetSerialisedSize() const
{
    return 4;
}

bool CSortNode::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid();
}

bool CSortNode::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    return section.IsValid();
}

int CSortNode::Order(const CZQRecord& a, const CZQRecord& b) const
{
    if (Less(a, b))
        return -1;
    return Equal(a, b) ? 0 : 1;
}

template <typename Comparator> bool CSystemSortNode<Comparator>::SerialiseSection(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && CSortNode::Serialise(blob);
}

template <typename Comparator> bool CSystemSortNode<Comparator>::DeserialiseSection(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    return section.IsValid() && CSortNode::Deserialise(blob);
}

template class CSystemSortNode<CSystemRankComparator>;

namespace
{
template <typename Predicate> std::unique_ptr<CSortNode> MakeSwitch(ESortNodeType type, Predicate predicate)
{
    return std::make_unique<CSwitchSortNode<Predicate>>(type, predicate);
}
}

std::unique_ptr<CSortNode> CreateSortNode(int32_t type)
{
    const auto kind = static_cast<ESortNodeType>(type);
    switch (type)
    {
    case PriceAttribute:
        return std::make_unique<CPriceAttributeBasedSortNode>();
    case PriceIsFirm:
        return MakeSwitch(kind, CMemberPredicate{&CZQRecord::IsFirm});
    case PriceIsNotFirm:
        return MakeSwitch(kind, CNotMemberPredicate{&CZQRecord::IsFirm});
    case PriceIsIndicative:
        return MakeSwitch(kind, CMemberPredicate{&CZQRecord::IsIndicative});
    case PriceIsNotIndicative:
        return MakeSwitch(kind, CNotMemberPredicate{&CZQRecord::IsIndicative});
    case PriceIsWithheld:
        return MakeSwitch(kind, CMemberPredicate{&CZQRecord::IsWithheld});
    case PriceIsNotWithheld:
        return MakeSwitch(kind, CNotMemberPredicate{&CZQRecord::IsWithheld});
    case PriceValue:
        return std::make_unique<CPriceValueSortNode>(kind);
    case Quantity:
        return std::make_unique<CQuantitySortNode>(kind);
    case LastModified:
        return std::make_unique<CLastModifiedSortNode>(kind);
    case PriceIsTradable:
        return MakeSwitch(kind, CFunctionPredicate{&IsRecordTradable});
    case PriceIsNotTradable:
        return MakeSwitch(kind, CFunctionPredicate{&IsRecordNotTradable});
    case PriceIsImplied:
        return MakeSwitch(kind, CMemberPredicate{&CZQRecord::IsImplied});
    case PriceIsNotImplied:
        return MakeSwitch(kind, CNotMemberPredicate{&CZQRecord::IsImplied});
    case SystemRank:
        return std::make_unique<CSystemRankSortNode>(kind);
    default:
        return nullptr;
    }
}
}
