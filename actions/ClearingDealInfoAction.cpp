#include "actions/ClearingDealInfoAction.h"

#include "records/BlobField.h"

namespace
{
const wchar_t* ClearingStateName(uint32_t state) noexcept
{
    switch (state)
    {
    case ClearingPending:
        return L"PENDING";
    case ClearingGranted:
        return L"GRANTED";
    case ClearingRefused:
        return L"REFUSED";
    default:
        return L"NOT CLEARED";
    }
}
}

std::unique_ptr<CoreActionTypes::CBaseAction> CClearingDealInfoAction::Clone() const
{
    return std::make_unique<CClearingDealInfoAction>(*this);
}

uint32_t CClearingDealInfoAction::GetSerialisedSize(CBlobField&) const
{
    // Length word, version, state, clearing id.
    return 13 + CDealKey::kSerializedSize;
}

bool CClearingDealInfoAction::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && m_deal.Write(blob) && blob.WriteUInt32(m_state) &&
           blob.WriteUInt32(m_clearingId.Get());
}

bool CClearingDealInfoAction::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint32_t state = 0;
    uint32_t clearingId = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !m_deal.Read(blob) ||
        !blob.ReadUInt32(state) || !blob.ReadUInt32(clearingId))
        return false;
    m_state = state;
    m_clearingId = CDealClearingId(clearingId);
    return true;
}

std::unique_ptr<CXmlElement> CClearingDealInfoAction::CreateLogElement(const CIDAndLocatorResolutionDB&) const
{
    auto element = MakeLogElement(L"CLEARING_DEAL_INFO");
    element->SetUIntAttribute(L"DealId", m_deal.GetDealId().Get());
    element->SetStringAttribute(L"ClearingState", ClearingStateName(m_state));
    element->SetUIntAttribute(L"ClearingId", m_clearingId.Get());
    return element;
}
