#include "actions/DealConfirmAction.h"

#include "records/BlobField.h"
#include "records/DealRecord.h"

namespace
{
// Two references whose first is marked 2 travel in swapped order.
bool SwapsReferences(const std::vector<CDealPriceReference>& references) noexcept
{
    return references.size() == 2 && references[0].MemoryValue == 2;
}
}

CDealConfirmAction::CDealConfirmAction() : CActionVisitorImpl(kTypeCode), m_deal(std::make_shared<CDealRecord>()) {}

CDealConfirmAction::CDealConfirmAction(const CDealRecord& deal)
    : CActionVisitorImpl(kTypeCode), m_deal(std::make_shared<CDealRecord>(deal))
{
}

CDealConfirmAction::CDealConfirmAction(const CDealConfirmAction& other)
    : CActionVisitorImpl(other), m_deal(std::make_shared<CDealRecord>(*other.m_deal)),
      m_secondDeal(other.m_secondDeal ? std::make_shared<CDealRecord>(*other.m_secondDeal) : nullptr),
      m_flags(other.m_flags), m_price(other.m_price), m_references(other.m_references),
      m_firstValue(other.m_firstValue), m_secondValue(other.m_secondValue)
{
}

CDealConfirmAction::~CDealConfirmAction() = default;

std::unique_ptr<CoreActionTypes::CBaseAction> CDealConfirmAction::Clone() const
{
    return std::make_unique<CDealConfirmAction>(*this);
}

uint32_t CDealConfirmAction::GetSerialisedSize(CBlobField& blob) const
{
    // Length word, version, flags, reference count, the two 64-bit values.
    return 29 + kBaseSerialisedSize + CPriceLocator::kSerializedSize + m_deal->GetSerialisedSize(blob) +
           CDealPriceReference::kSerializedSize * static_cast<uint32_t>(m_deal->GetPriceReferences().size());
}

bool CDealConfirmAction::Serialise(CBlobField& blob) const
{
    const std::vector<CDealPriceReference>& references = m_deal->GetPriceReferences();
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !SerialiseBase(blob) || !m_deal->Serialise(blob) ||
        !blob.WriteUInt32(m_flags) || !m_price.Write(blob) ||
        !blob.WriteUInt32(static_cast<uint32_t>(references.size())))
        return false;
    if (SwapsReferences(references))
    {
        if (!references[1].Write(blob) || !references[0].Write(blob))
            return false;
    }
    else
    {
        for (const CDealPriceReference& reference : references)
            if (!reference.Write(blob))
                return false;
    }
    return blob.WriteBytes(&m_firstValue, sizeof m_firstValue) && blob.WriteBytes(&m_secondValue, sizeof m_secondValue);
}

bool CDealConfirmAction::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !DeserialiseBase(blob) ||
        !m_deal->Deserialise(blob) || !blob.ReadUInt32(m_flags))
        return false;
    if (version >= 2 && !m_price.Read(blob))
        return false;
    if (version >= 3)
    {
        uint32_t count = 0;
        if (!blob.ReadUInt32(count) || count > blob.GetRemaining() / CDealPriceReference::kSerializedSize)
            return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            CDealPriceReference reference;
            if (!reference.Read(blob))
                return false;
            m_references.push_back(reference);
        }
        m_deal->GetPriceReferences() = m_references;
    }
    if (version >= 4 && (!blob.ReadBytes(&m_firstValue, sizeof m_firstValue) ||
                         !blob.ReadBytes(&m_secondValue, sizeof m_secondValue)))
        return false;
    return true;
}

std::unique_ptr<CXmlElement> CDealConfirmAction::CreateLogElement(const CIDAndLocatorResolutionDB&) const
{
    auto element = MakeLogElement(L"DEALCONFIRM");
    element->SetStringAttribute(L"Action", GetDealChangeKindName(m_deal->GetChangeKind()));
    element->SetBoolAttribute(L"ForceDeal", (m_flags & ForceDeal) != 0);
    element->SetBoolAttribute(L"OverrideCredit", (m_flags & OverrideCredit) != 0);
    element->SetBoolAttribute(L"PopupConfirm", (m_flags & PopupConfirm) != 0);
    element->SetUIntAttribute(L"EngineID", m_price.GetEngineId().Get());
    element->SetIntAttribute(L"PriceID", m_price.GetOrderId().Get());
    element->SetBoolAttribute(L"IgnoreMinimumQuantity", (m_flags & IgnoreMinimumQuantity) != 0);
    element->SetBoolAttribute(L"IgnoreSessionManualDeals", (m_flags & IgnoreSessionManualDeals) != 0);
    return element;
}
