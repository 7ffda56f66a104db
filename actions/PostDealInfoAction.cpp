#include "actions/PostDealInfoAction.h"

#include "actions/AttributeLogElements.h"
#include "records/BlobField.h"

std::unique_ptr<CoreActionTypes::CBaseAction> CPostDealInfoAction::Clone() const
{
    return std::make_unique<CPostDealInfoAction>(*this);
}

uint32_t CPostDealInfoAction::GetSerialisedSize(CBlobField&) const
{
    // Length word, version, value.
    return 9 + CDealKey::kSerializedSize + m_information.GetSerializedSize() + CInstLocator::kSerializedSize;
}

bool CPostDealInfoAction::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && m_deal.Write(blob) && m_information.Write(blob) &&
           m_instrument.Write(blob) && blob.WriteUInt32(m_value);
}

bool CPostDealInfoAction::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version != 0 && m_deal.Read(blob) &&
           m_information.Read(blob) && m_instrument.Read(blob) && (version < 2 || blob.ReadUInt32(m_value));
}

std::unique_ptr<CXmlElement> CPostDealInfoAction::CreateLogElement(const CIDAndLocatorResolutionDB& naming) const
{
    auto element = MakeLogElement(L"POST_DEAL_INFO");
    element->SetUIntAttribute(L"DealId", m_deal.GetDealId().Get());
    AddAdditionalInfoElements(*element, naming, m_instrument, m_information, kLoggedFormatId);
    return element;
}
