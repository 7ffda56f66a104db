#pragma once
// A tree of deal descriptors: deal nodes hold a deal record (a descriptor
// of kind 0) and the price references that produced the deal; inner nodes
// hold descriptors of other kinds that group related deals. A node owns its
// descriptor, its children (in the order added) and, exactly while it is a
// deal node, its list of price references. Copies are deep.

#include "foundation/Exception.h"
#include "records/DealPriceReference.h"

#include <list>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <vector>

class CDealDescriptor;
class CDealRecord;

class CDealRelationshipTree
{
public:
    using CPriceReferences = std::vector<CDealPriceReference>;
    using CChildren = std::list<std::unique_ptr<CDealRelationshipTree>>;

    // A deal or its price references asked of a node that is no deal node.
    class XNotDeal : public kx::_std_exception<std::bad_cast>
    {
    public:
        XNotDeal() : kx::_std_exception<std::bad_cast>(L"Deal relationship tree node is not a deal record!") {}
    };
    // The descriptor asked of, or a child added to, a node without one.
    class XUninitialised : public kx::_std_exception<std::logic_error>
    {
    public:
        XUninitialised() : kx::_std_exception<std::logic_error>(L"Deal relationship tree has no descriptor!") {}
    };

    explicit CDealRelationshipTree(std::unique_ptr<CDealDescriptor> descriptor = nullptr);
    CDealRelationshipTree(const CDealRelationshipTree& other);
    CDealRelationshipTree& operator=(const CDealRelationshipTree& other);
    // Children first, then the price references, then the descriptor.
    ~CDealRelationshipTree();

    // Replaces the descriptor: a node that stops being a deal node loses its
    // price references, one that becomes one gets an empty list.
    void SetDescriptor(std::unique_ptr<CDealDescriptor> descriptor);
    const CDealDescriptor& GetDescriptor() const;
    CDealDescriptor& GetDescriptor();
    bool IsDeal() const noexcept;
    // The descriptor as a deal record (null when it is none); XNotDeal on a
    // node that is no deal node.
    const CDealRecord* GetDeal() const;
    CDealRecord* GetDeal();
    const CPriceReferences& GetPriceReferences() const;
    CPriceReferences& GetPriceReferences();

    bool HasNoChildren() const noexcept;
    CChildren::const_iterator ChildrenBegin() const noexcept;
    CChildren::const_iterator ChildrenEnd() const noexcept;
    // Appends the child and returns it; XUninitialised on a node without a
    // descriptor.
    CDealRelationshipTree& AddChild(std::unique_ptr<CDealRelationshipTree> child);
    CDealRelationshipTree& AddChild(std::unique_ptr<CDealDescriptor> descriptor);
    // Appends a node of the descriptor and returns its price references for
    // the caller to fill; XNotDeal (the child stays added) when the
    // descriptor is no deal record.
    CPriceReferences& AddDealChild(std::unique_ptr<CDealDescriptor> descriptor);

private:
    void Swap(CDealRelationshipTree& other) noexcept;

    // Destroyed in reverse: the children, the price references, the
    // descriptor.
    std::unique_ptr<CDealDescriptor> m_descriptor;
    std::unique_ptr<CPriceReferences> m_priceReferences;
    std::unique_ptr<CChildren> m_children;
};
