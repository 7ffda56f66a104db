#include "actions/PriceUpdAction.h"

#include "actions/OldPriceElement.h"
#include "packages/OrderStateName.h"
#include "records/BlobField.h"
#include "records/PriceInfoElement.h"
#include "records/RationalBlob.h"
#include "records/SerializerContainer.h"
#include "records/ZQRecord.h"

using namespace OrderTrackingTypes;

CPriceUpdAction::CPriceUpdAction() : CPriceUpdAction(CPriceLocator(), nullptr, OrderUpdated) {}

CPriceUpdAction::CPriceUpdAction(const CPriceLocator& oldPrice, std::unique_ptr<CZQRecord> newRecord, int32_t code)
    : CActionVisitorImpl(kTypeCode), CInstance(ActionMemberTypes::GetPriceUpdActionFactory()),
      m_newRecord(std::move(newRecord)), m_oldPrice(oldPrice), m_code(code)
{
}

CPriceUpdAction::CPriceUpdAction(std::shared_ptr<CZQRecord> oldRecord, std::unique_ptr<CZQRecord> newRecord,
                                 int32_t code)
    : CPriceUpdAction(oldRecord ? oldRecord->GetPriceLocator() : CPriceLocator(), std::move(newRecord), code)
{
    m_oldRecord = std::move(oldRecord);
    if (CarriesDealtQuantity() && m_oldRecord && m_newRecord)
        m_dealt = (m_oldRecord->GetQuantity() - m_newRecord->GetQuantity()) -
                  (m_newRecord->GetHiddenQuantity() - m_oldRecord->GetHiddenQuantity());
}

CPriceUpdAction::CPriceUpdAction(const CPriceUpdAction& other)
    : CActionVisitorImpl(other), CInstance(other),
      m_newRecord(other.m_newRecord ? other.m_newRecord->Clone() : nullptr), m_oldRecord(other.m_oldRecord),
      m_oldPrice(other.m_oldPrice), m_code(other.m_code), m_dealt(other.m_dealt)
{
}

CPriceUpdAction::~CPriceUpdAction() = default;

void CPriceUpdAction::SetNewRecord(std::unique_ptr<CZQRecord> record) noexcept
{
    m_newRecord = std::move(record);
}

bool CPriceUpdAction::CarriesDealtQuantity() const noexcept
{
    return m_code == OrderPartiallyDealt || m_code == OrderDealtHadHiddenQuantity;
}

std::unique_ptr<CoreActionTypes::CBaseAction> CPriceUpdAction::Clone() const
{
    return std::make_unique<CPriceUpdAction>(*this);
}

uint32_t CPriceUpdAction::GetSerialisedSize(CBlobField& blob) const
{
    return GetNestedSerializer<CPriceUpdAction>(blob, kSerializerTypeId).GetSize(blob, *this);
}

bool CPriceUpdAction::Serialise(CBlobField& blob) const
{
    return GetNestedSerializer<CPriceUpdAction>(blob, kSerializerTypeId).Write(*this, blob);
}

bool CPriceUpdAction::Deserialise(CBlobField& blob)
{
    return GetNestedSerializer<CPriceUpdAction>(blob, kSerializerTypeId).Read(*this, blob);
}

std::unique_ptr<CXmlElement> CPriceUpdAction::CreateLogElement(const CIDAndLocatorResolutionDB& naming) const
{
    auto element = MakeLogElement(L"PRICEUPD");
    element->AddChild(CreateOldPriceElement(m_oldPrice));
    if (m_newRecord)
        element->AddChild(WritePriceInfo(*m_newRecord, naming));
    AddEngineId(*element);
    return element;
}

bool CPriceUpdAction::CLegacySerializer::Read(CPriceUpdAction& action, CBlobField& blob) const
{
    action.m_newRecord = std::make_unique<CZQRecord>();
    action.m_oldRecord.reset();
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !DeserialiseBase(blob) ||
        !action.m_oldPrice.Read(blob) || !action.m_newRecord->Deserialise(blob))
        return false;
    if (version == 1)
    {
        action.m_code = OrderUpdated;
        return true;
    }
    int32_t code = 0;
    if (!blob.ReadInt32(code) || !IsValidOrderState(code))
        return false;
    action.m_code = code;
    if ((version >= 3 && code == OrderPartiallyDealt) || (version >= 4 && code == OrderDealtHadHiddenQuantity))
        return Quintrel_Numeric::ReadRational(blob, action.m_dealt);
    return true;
}

bool CPriceUpdAction::CLegacySerializer::Write(const CPriceUpdAction& action, CBlobField& blob) const
{
    if (!action.m_newRecord)
        return false;
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !SerialiseBase(blob) || !action.m_oldPrice.Write(blob) ||
        !action.m_newRecord->Serialise(blob) || !blob.WriteInt32(action.m_code))
        return false;
    return !action.CarriesDealtQuantity() || Quintrel_Numeric::WriteRational(blob, action.m_dealt);
}

uint32_t CPriceUpdAction::CLegacySerializer::GetSize(CBlobField& blob, const CPriceUpdAction& action) const
{
    const uint32_t record = action.m_newRecord ? action.m_newRecord->GetSerialisedSize(blob) : 0;
    const uint32_t size = 9 + kBaseSerialisedSize + CPriceLocator::kSerializedSize + record;
    return action.CarriesDealtQuantity() ? size + Quintrel_Numeric::kBlobRationalSize : size;
}
