#pragma once
// A node that splits records by a predicate: records that satisfy it come
// first and are ordered by the node's own list (which then decides their
// order completely, with its own final tie-break); records that do not are
// left to the nodes after this one. Alignable, it separates the records that
// satisfy the predicate into an earlier level; its list never takes part in
// levels.
//
// Section: version 1, the base section, the list's section, alignable
// (32-bit).

#include "records/ZQRecord.h"
#include "staticdata/sorting/SortNodeList.h"

namespace PriceSorting
{
// The three forms of predicate: a state member of the record, its negation,
// and a plain function of the record.
struct CMemberPredicate
{
    bool (CZQRecord::*member)() const noexcept;
    bool operator()(const CZQRecord& record) const noexcept { return (record.*member)(); }
};
struct CNotMemberPredicate
{
    bool (CZQRecord::*member)() const noexcept;
    bool operator()(const CZQRecord& record) const noexcept { return !(record.*member)(); }
};
struct CFunctionPredicate
{
    bool (*function)(const CZQRecord&) noexcept;
    bool operator()(const CZQRecord& record) const noexcept { return function(record); }
};

template <typename Predicate> class CSwitchSortNode final : public CSortNode, public IConfigurableSortAlignability
{
public:
    static constexpr uint8_t kVersion = 1;

    CSwitchSortNode(ESortNodeType type, Predicate predicate) noexcept : CSortNode(type), m_predicate(predicate) {}

    std::unique_ptr<CSortNode> Clone() const override;
    bool Equal(const CZQRecord& a, const CZQRecord& b) const override;
    bool Less(const CZQRecord& a, const CZQRecord& b) const override;
    int Compare(const CZQRecord& a, const CZQRecord& b) const override;
    int Order(const CZQRecord& a, const CZQRecord& b) const override;
    uint32_t GetSerialisedSize() const override { return 13 + m_list.GetSerialisedSize(); }
    bool Serialise(CBlobField& blob) const override;
    bool Deserialise(CBlobField& blob) override;
    // A switch node of the same predicate form and type code, with a list
    // that is the same and the same alignability.
    bool IsSameAs(const CSortNode& other) const override;
    ISortNodeContainer* GetContainer() noexcept override { return &m_list; }

    bool IsAlignable() const override { return m_alignable; }
    void SetAlignable(bool alignable) override { m_alignable = alignable; }
    CSortNodeList& GetList() noexcept { return m_list; }
    const CSortNodeList& GetList() const noexcept { return m_list; }
    // The test that splits the records.
    const Predicate& GetPredicate() const noexcept { return m_predicate; }

private:
    CSwitchSortNode(const CSwitchSortNode&) = default;

    Predicate m_predicate;
    CSortNodeList m_list;
    bool m_alignable = false;
};

extern template class CSwitchSortNode<CMemberPredicate>;
extern template class CSwitchSortNode<CNotMemberPredicate>;
extern template class CSwitchSortNode<CFunctionPredicate>;

// IsRecordTradable negated, the predicate of PriceIsNotTradable.
bool IsRecordNotTradable(const CZQRecord& record) noexcept;
}
