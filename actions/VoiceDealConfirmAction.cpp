#include "actions/VoiceDealConfirmAction.h"

#include "records/BlobField.h"

std::unique_ptr<CoreActionTypes::CBaseAction> CVoiceDealConfirmAction::Clone() const
{
    return std::make_unique<CVoiceDealConfirmAction>(*this);
}

uint32_t CVoiceDealConfirmAction::GetSerialisedSize(CBlobField&) const
{
    // Length word, version, confirm, initiator-aggressor word.
    return 13 + CDealKey::kSerializedSize + m_information.GetSerializedSize() + m_overrides.GetSerializedSize();
}

bool CVoiceDealConfirmAction::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteInt32(m_confirm ? 1 : 0) &&
           m_deal.Write(blob) && blob.WriteInt32(m_initiatorAggressor) && m_information.Write(blob) &&
           m_overrides.Write(blob);
}

bool CVoiceDealConfirmAction::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version != 0 && blob.ReadBool(m_confirm) &&
           m_deal.Read(blob) && blob.ReadInt32(m_initiatorAggressor) &&
           (version < 2 || m_information.Read(blob)) && (version < 3 || m_overrides.Read(blob));
}

std::unique_ptr<CXmlElement> CVoiceDealConfirmAction::CreateLogElement(const CIDAndLocatorResolutionDB&) const
{
    auto element = MakeLogElement(L"VOICEDEAL_CONFIRM");
    element->SetBoolAttribute(L"Confirm", m_confirm);
    element->SetUIntAttribute(L"DealId", m_deal.GetDealId().Get());
    element->SetIntAttribute(L"InitiatorAggressor", m_initiatorAggressor);
    return element;
}
