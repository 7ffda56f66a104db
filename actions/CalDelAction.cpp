#include "actions/CalDelAction.h"

#include "actions/OldPriceElement.h"
#include "packages/OrderStateName.h"
#include "records/ActionLogElements.h"
#include "records/BlobField.h"

namespace DuviZode
{
CCalDelAction::CCalDelAction()
    : CActionVisitorImpl(kTypeCode), m_code(OrderTrackingTypes::OrderCancelled), m_time(CSystemTime::Now())
{
}

std::unique_ptr<CoreActionTypes::CBaseAction> CCalDelAction::Clone() const
{
    return std::make_unique<CCalDelAction>(*this);
}

uint32_t CCalDelAction::GetSerialisedSize(CBlobField&) const
{
    // Section length, version, code and time: 25 bytes.
    return CPriceLocator::kSerializedSize + CActionTarget::kSerializedSize + kBaseSerialisedSize + 25;
}

bool CCalDelAction::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && SerialiseBase(blob) && blob.WriteInt32(m_code) &&
           m_price.Write(blob) && m_target.Write(blob) && blob.WriteSystemTime(m_time);
}

bool CCalDelAction::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    int32_t code = 0;
    CPriceLocator price;
    CActionTarget target;
    CSystemTime time;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !DeserialiseBase(blob) ||
        !blob.ReadInt32(code) || !OrderTrackingTypes::IsValidOrderState(code) || !price.Read(blob) ||
        !target.Read(blob) || !blob.ReadSystemTime(time))
        return false;
    m_code = code;
    m_price = price;
    m_target = target;
    m_time = time;
    return true;
}

std::unique_ptr<CXmlElement> CCalDelAction::CreateLogElement(const CIDAndLocatorResolutionDB&) const
{
    auto element = MakeLogElement(L"CALDEL");
    element->AddChild(CreateOldPriceElement(m_price));
    element->AddChild(CreateInstructedByElement(m_target));
    AddEngineId(*element);
    return element;
}
}
