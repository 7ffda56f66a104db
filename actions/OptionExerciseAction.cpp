#include "actions/OptionExerciseAction.h"

#include "actions/DealActionLog.h"
#include "foundation/XmlText.h"
#include "records/ActionLogElements.h"
#include "records/BlobField.h"
#include "records/RationalBlob.h"

COptionExerciseAction::COptionExerciseAction(const CInstLocator& instrument, const CQuantity& quantity,
                                             int32_t brokerId, int32_t companyId, int32_t userId, int32_t traderId,
                                             int32_t accountId)
    : CActionVisitorImpl(kTypeCode), m_instrument(instrument), m_quantity(quantity), m_brokerId(brokerId),
      m_companyId(companyId), m_userId(userId), m_traderId(traderId), m_accountId(accountId),
      m_exerciseTime(CSystemTime::Now())
{
}

std::unique_ptr<CoreActionTypes::CBaseAction> COptionExerciseAction::Clone() const
{
    return std::make_unique<COptionExerciseAction>(*this);
}

uint32_t COptionExerciseAction::GetSerialisedSize(CBlobField&) const
{
    // Length word, version, quantity, five ids, flags, time.
    return 61 + kBaseSerialisedSize + CInstLocator::kSerializedSize;
}

bool COptionExerciseAction::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && SerialiseBase(blob) && m_instrument.Write(blob) &&
           Quintrel_Numeric::WriteRational(blob, m_quantity) && blob.WriteInt32(m_brokerId) &&
           blob.WriteInt32(m_companyId) && blob.WriteInt32(m_userId) && blob.WriteInt32(m_traderId) &&
           blob.WriteInt32(m_accountId) && blob.WriteUInt32(m_flags) && blob.WriteSystemTime(m_exerciseTime);
}

bool COptionExerciseAction::Deserialise(CBlobField& blob)
{
    // Unless the stored time is read, the time is the moment of reading.
    m_exerciseTime = CSystemTime::Now();
    CBlobField::CReadableBloblet section(blob);
    return section.IsValid() && ReadFields(blob);
}

bool COptionExerciseAction::ReadFields(CBlobField& blob)
{
    uint8_t version = 0;
    // A failed read leaves a field as it was.
    if (!blob.ReadUInt8(version) || version == 0 || !DeserialiseBase(blob) || !m_instrument.Read(blob) ||
        !Quintrel_Numeric::ReadRational(blob, m_quantity) || !blob.ReadInt32(m_brokerId) ||
        !blob.ReadInt32(m_companyId) || !blob.ReadInt32(m_userId) || !blob.ReadInt32(m_traderId) ||
        !blob.ReadInt32(m_accountId) || (version >= 2 && !blob.ReadUInt32(m_flags)))
        return false;
    if (version < 3)
        return true;
    CSystemTime exercised;
    if (!blob.ReadSystemTime(exercised))
        return false;
    m_exerciseTime = exercised;
    return true;
}

std::unique_ptr<CXmlElement> COptionExerciseAction::CreateLogElement(const CIDAndLocatorResolutionDB& naming) const
{
    auto element = MakeLogElement(L"EXERCISEOPTION");
    element->AddChild(CreateInstrumentElement(m_instrument, naming));
    element->SetAttribute(L"Quantity", FormatLogDouble(m_quantity));
    element->SetIntAttribute(L"BrokerID", m_brokerId);
    element->SetIntAttribute(L"CompanyID", m_companyId);
    element->SetIntAttribute(L"UserID", m_userId);
    element->SetIntAttribute(L"TraderID", m_traderId);
    element->SetIntAttribute(L"AccountID", m_accountId);
    element->SetBoolAttribute(L"IgnoreSessionOptionExercise", GetIgnoreSessionOptionExercise());
    element->SetDateTimeAttribute(L"ExerciseDateTime", m_exerciseTime, XmlDateAndTime);
    return element;
}
