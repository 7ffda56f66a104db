#include "actions/DealPriceAction.h"

#include "actions/DealActionLog.h"
#include "records/ActionLogElements.h"
#include "records/BlobField.h"
#include "records/RationalBlob.h"

std::unique_ptr<CoreActionTypes::CBaseAction> CDealPriceAction::Clone() const
{
    return std::make_unique<CDealPriceAction>(*this);
}

uint32_t CDealPriceAction::GetSerialisedSize(CBlobField&) const
{
    // Length word, version, quantity, reserved word.
    return 25 + kBaseSerialisedSize + CPriceLocator::kSerializedSize + CActionTarget::kSerializedSize;
}

bool CDealPriceAction::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && SerialiseBase(blob) && m_price.Write(blob) &&
           Quintrel_Numeric::WriteRational(blob, m_quantity) && m_instructedBy.Write(blob) && blob.WriteUInt32(0);
}

bool CDealPriceAction::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint32_t reserved = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version != 0 && DeserialiseBase(blob) &&
           m_price.Read(blob) && Quintrel_Numeric::ReadRational(blob, m_quantity) && m_instructedBy.Read(blob) &&
           (version < 2 || blob.ReadUInt32(reserved));
}

std::unique_ptr<CXmlElement> CDealPriceAction::CreateLogElement(const CIDAndLocatorResolutionDB&) const
{
    auto element = MakeLogElement(L"DEALPRICE");
    element->AddChild(CreateInstructedByElement(m_instructedBy));
    auto info = std::make_unique<CXmlElement>(L"DEALINFO", 0);
    info->SetUIntAttribute(L"EngineID", m_price.GetEngineId().Get());
    info->SetIntAttribute(L"PriceID", m_price.GetOrderId().Get());
    info->SetAttribute(L"Quantity", FormatLogDouble(m_quantity));
    element->AddChild(std::move(info));
    AddEngineId(*element);
    return element;
}
