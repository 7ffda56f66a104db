#include "trading/deals/DealRelationshipTree.h"

#include "records/DealRecord.h"

CDealRelationshipTree::CDealRelationshipTree(std::unique_ptr<CDealDescriptor> descriptor)
{
    SetDescriptor(std::move(descriptor));
}

CDealRelationshipTree::CDealRelationshipTree(const CDealRelationshipTree& other)
{
    // What is copied so far is released by the members when a copy fails.
    if (other.m_descriptor)
        m_descriptor = other.m_descriptor->CloneDescriptor();
    if (other.m_priceReferences)
        m_priceReferences = std::make_unique<CPriceReferences>(*other.m_priceReferences);
    if (other.m_children)
    {
        m_children = std::make_unique<CChildren>();
        for (const auto& child : *other.m_children)
            m_children->push_back(std::make_unique<CDealRelationshipTree>(*child));
    }
}

CDealRelationshipTree& CDealRelationshipTree::operator=(const CDealRelationshipTree& other)
{
    CDealRelationshipTree copy(other);
    Swap(copy);
    return *this;
}

CDealRelationshipTree::~CDealRelationshipTree() = default;

void CDealRelationshipTree::Swap(CDealRelationshipTree& other) noexcept
{
    m_descriptor.swap(other.m_descriptor);
    m_priceReferences.swap(other.m_priceReferences);
    m_children.swap(other.m_children);
}

void CDealRelationshipTree::SetDescriptor(std::unique_ptr<CDealDescriptor> descriptor)
{
    m_descriptor = std::move(descriptor);
    if (!IsDeal())
        m_priceReferences.reset();
    else if (!m_priceReferences)
        m_priceReferences = std::make_unique<CPriceReferences>();
}

const CDealDescriptor& CDealRelationshipTree::GetDescriptor() const
{
    if (!m_descriptor)
        throw XUninitialised();
    return *m_descriptor;
}

CDealDescriptor& CDealRelationshipTree::GetDescriptor()
{
    if (!m_descriptor)
        throw XUninitialised();
    return *m_descriptor;
}

bool CDealRelationshipTree::IsDeal() const noexcept
{
    return m_descriptor && m_descriptor->GetDescriptorKind() == 0;
}

const CDealRecord* CDealRelationshipTree::GetDeal() const
{
    if (!IsDeal())
        throw XNotDeal();
    return dynamic_cast<const CDealRecord*>(m_descriptor.get());
}

CDealRecord* CDealRelationshipTree::GetDeal()
{
    if (!IsDeal())
        throw XNotDeal();
    return dynamic_cast<CDealRecord*>(m_descriptor.get());
}

const CDealRelationshipTree::CPriceReferences& CDealRelationshipTree::GetPriceReferences() const
{
    if (!IsDeal())
        throw XNotDeal();
    return *m_priceReferences;
}

CDealRelationshipTree::CPriceReferences& CDealRelationshipTree::GetPriceReferences()
{
    if (!IsDeal())
        throw XNotDeal();
    return *m_priceReferences;
}

bool CDealRelationshipTree::HasNoChildren() const noexcept
{
    return !m_children || m_children->empty();
}

namespace
{
// The children of a node that has none.
const CDealRelationshipTree::CChildren& NoRelationshipChildren()
{
    static const CDealRelationshipTree::CChildren none;
    return none;
}
}

CDealRelationshipTree::CChildren::const_iterator CDealRelationshipTree::ChildrenBegin() const noexcept
{
    return (m_children ? *m_children : NoRelationshipChildren()).cbegin();
}

CDealRelationshipTree::CChildren::const_iterator CDealRelationshipTree::ChildrenEnd() const noexcept
{
    return (m_children ? *m_children : NoRelationshipChildren()).cend();
}

CDealRelationshipTree& CDealRelationshipTree::AddChild(std::unique_ptr<CDealRelationshipTree> child)
{
    if (!m_descriptor)
        throw XUninitialised();
    if (!m_children)
        m_children = std::make_unique<CChildren>();
    m_children->push_back(std::move(child));
    return *m_children->back();
}

CDealRelationshipTree& CDealRelationshipTree::AddChild(std::unique_ptr<CDealDescriptor> descriptor)
{
    return AddChild(std::make_unique<CDealRelationshipTree>(std::move(descriptor)));
}

CDealRelationshipTree::CPriceReferences& CDealRelationshipTree::AddDealChild(std::unique_ptr<CDealDescriptor> descriptor)
{
    return AddChild(std::move(descriptor)).GetPriceReferences();
}
