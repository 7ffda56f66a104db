#include "actions/CalDealFailed.h"

#include "platform/text/Guid.h"
#include "records/BlobField.h"

namespace DuviZode
{
// {0113E77C-68B3-4CEC-BE3E-0CC67CA4E596}
const GUID CCalDealFailed::kTypeId{0x0113E77C, 0x68B3, 0x4CEC, {0xBE, 0x3E, 0x0C, 0xC6, 0x7C, 0xA4, 0xE5, 0x96}};

CCalDealFailed::CCalDealFailed() : CFailedActionResult(L"An implied price could not be dealt.") {}

GUID CCalDealFailed::GetTypeId() const
{
    return kTypeId;
}

std::unique_ptr<CMultiActionResult::CResultData> CCalDealFailed::Clone() const
{
    return std::make_unique<CCalDealFailed>(*this);
}

uint32_t CCalDealFailed::GetSerialisedSize(CBlobField& blob) const
{
    return 5 + CFailedActionResult::GetSerialisedSize(blob) + CPriceLocator::kSerializedSize + 4;
}

bool CCalDealFailed::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && CFailedActionResult::Serialise(blob) &&
           m_price.Write(blob) && blob.WriteInt32(m_ownParty ? 1 : 0);
}

bool CCalDealFailed::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && CFailedActionResult::Deserialise(blob) &&
           m_price.Read(blob) && blob.ReadBool(m_ownParty);
}

void CCalDealFailed::WriteLogAttributes(CXmlElement& element) const
{
    CFailedActionResult::WriteLogAttributes(element);
    element.SetIntAttribute(L"OrderID", m_price.GetOrderId().Get());
    element.SetUIntAttribute(L"EngineID", m_price.GetEngineId().Get());
    element.SetBoolAttribute(L"OwnParty", m_ownParty);
}
}
