#include "records/DealInfoNode.h"

#include "records/ActionLogElements.h"
#include "records/BlobField.h"
#include "records/CalculationKind.h"
#include "records/IDAndLocatorResolutionDB.h"
#include "records/RationalBlob.h"
#include "records/ZQRecord.h"

#include <utility>

namespace DuviZode
{
namespace
{
constexpr uint8_t kVersion = 0;
constexpr uint32_t kHighestSide = 2;
}

CDealInfoNode::CDealInfoNode(const CDealInfoNode& other)
    : m_calculationKind(other.m_calculationKind), m_engineId(other.m_engineId), m_instrument(other.m_instrument),
      m_side(other.m_side), m_priceLocator(other.m_priceLocator), m_price(other.m_price),
      m_quantity(other.m_quantity), m_depth(other.m_depth)
{
    m_children.reserve(other.m_children.size());
    for (const auto& child : other.m_children)
        m_children.push_back(std::make_unique<CDealInfoNode>(*child));
}

CDealInfoNode& CDealInfoNode::AddChild()
{
    auto child = std::make_unique<CDealInfoNode>();
    child->m_depth = m_depth + 1;
    m_children.push_back(std::move(child));
    return *m_children.back();
}

void CDealInfoNode::Mark(uint64_t bits) noexcept
{
    (m_represented ? m_represented : this)->m_payload.marks |= bits;
}

bool CDealInfoNode::Write(CBlobField& blob) const
{
    if (m_side < 0 || static_cast<uint32_t>(m_side) > kHighestSide)
        return false;
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !blob.WriteInt32(m_calculationKind) ||
        !blob.WriteUInt32(m_engineId.Get()) || !m_instrument.Write(blob) ||
        !blob.WriteUInt8(static_cast<uint8_t>(m_side)) || !m_priceLocator.Write(blob) ||
        !Quintrel_Numeric::WriteRational(blob, m_price) || !Quintrel_Numeric::WriteRational(blob, m_quantity) ||
        !blob.WriteUInt32(static_cast<uint32_t>(m_children.size())))
        return false;
    for (const auto& child : m_children)
        if (!child->Write(blob))
            return false;
    return true;
}

bool CDealInfoNode::Read(CBlobField& blob)
{
    return ReadAt(blob, m_depth);
}

bool CDealInfoNode::ReadAt(CBlobField& blob, uint32_t depth)
{
    m_children.clear();
    m_depth = depth;
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    int32_t kind = 0;
    uint32_t engine = 0;
    uint8_t side = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || !blob.ReadInt32(kind) || !IsValidCalculationKind(kind) ||
        !blob.ReadUInt32(engine) || !m_instrument.Read(blob) || !blob.ReadUInt8(side) || side > kHighestSide ||
        !m_priceLocator.Read(blob) || !Quintrel_Numeric::ReadRational(blob, m_price) ||
        !Quintrel_Numeric::ReadRational(blob, m_quantity))
        return false;
    m_calculationKind = kind;
    m_engineId = CEngineId(engine);
    m_side = side;
    if (depth >= kUnreadableDepth)
        return false;
    uint32_t count = 0;
    if (!blob.ReadUInt32(count) || count > blob.GetRemaining() / kLeafSerialisedSize)
        return false;
    CChildren children;
    children.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        auto child = std::make_unique<CDealInfoNode>();
        if (!child->ReadAt(blob, depth + 1))
            return false;
        children.push_back(std::move(child));
    }
    m_children = std::move(children);
    return true;
}

uint32_t CDealInfoNode::GetSerialisedSize() const noexcept
{
    uint32_t size = kLeafSerialisedSize;
    for (const auto& child : m_children)
        size += child->GetSerialisedSize();
    return size;
}

std::unique_ptr<CXMLDataFormat::CXMLTag> CDealInfoNode::CreateLogElement(const CIDAndLocatorResolutionDB& naming) const
{
    auto element = std::make_unique<CXMLDataFormat::CXMLTag>(L"DEALINFO", 0);
    const CPrice shown = m_side == kBidSide ? -m_price : m_price;
    element->SetAttribute(L"PriceValue", naming.GetPriceText(m_instrument, shown));
    element->SetAttribute(L"Quantity", naming.GetQuantityText(m_instrument, m_quantity));
    auto instrument = CreateInstrumentElement(m_instrument, naming);
    instrument->SetStringAttribute(L"BidAsk", GetBidAskName(m_side));
    element->AddChild(std::move(instrument));
    for (const auto& child : m_children)
        element->AddChild(child->CreateLogElement(naming));
    return element;
}

bool WalkCombinationLegs(CDealInfoNode& node, const CInstLocator& combination,
                         const CDealInfoNode::CLegAcceptor& acceptor)
{
    bool found = node.GetInstLocator() == combination;
    bool foundAsLeg = false;
    std::vector<CDealInfoNode*> before;
    for (const auto& child : node.GetChildren())
    {
        CDealInfoNode& leg = *child;
        if (found)
        {
            if (!acceptor(leg, node.GetPayload()))
                return false;
            if (foundAsLeg)
                leg.Mark(CDealInfoNode::kOtherLegMark);
        }
        else if (leg.GetInstLocator() == combination)
        {
            found = true;
            foundAsLeg = true;
            if (leg.GetChildCount() != 0)
            {
                if (!acceptor(leg, node.GetPayload()))
                    return false;
            }
            else
                std::swap(node.GetPayload(), leg.GetPayload());
            leg.Mark(CDealInfoNode::kShapeLegMark);
        }
        else
            before.push_back(&leg);
    }
    if (foundAsLeg)
        for (CDealInfoNode* leg : before)
        {
            if (!acceptor(*leg, node.GetPayload()))
                return false;
            leg->Mark(CDealInfoNode::kOtherLegMark);
        }
    return true;
}
}
