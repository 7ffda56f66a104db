#include "actions/PriceInsAction.h"

#include "packages/OrderStateName.h"
#include "records/BlobField.h"
#include "records/PriceInfoElement.h"
#include "records/SerializerContainer.h"
#include "records/ZQRecord.h"

using namespace OrderTrackingTypes;

CPriceInsAction::CPriceInsAction() : CPriceInsAction(nullptr, OrderInserted) {}

CPriceInsAction::CPriceInsAction(std::unique_ptr<CZQRecord> record, int32_t code)
    : CActionVisitorImpl(kTypeCode), CInstance(ActionMemberTypes::GetPriceInsActionFactory()),
      m_record(std::move(record)), m_code(code)
{
}

CPriceInsAction::CPriceInsAction(const CPriceInsAction& other)
    : CActionVisitorImpl(other), CInstance(other), m_record(other.m_record ? other.m_record->Clone() : nullptr),
      m_code(other.m_code)
{
}

CPriceInsAction::~CPriceInsAction() = default;

void CPriceInsAction::SetRecord(std::unique_ptr<CZQRecord> record) noexcept
{
    m_record = std::move(record);
}

CEngineId CPriceInsAction::GetEngineId() const
{
    return m_record ? m_record->GetPriceLocator().GetEngineId() : CEngineId();
}

std::unique_ptr<CoreActionTypes::CBaseAction> CPriceInsAction::Clone() const
{
    return std::make_unique<CPriceInsAction>(*this);
}

uint32_t CPriceInsAction::GetSerialisedSize(CBlobField& blob) const
{
    return GetNestedSerializer<CPriceInsAction>(blob, kSerializerTypeId).GetSize(blob, *this);
}

bool CPriceInsAction::Serialise(CBlobField& blob) const
{
    return GetNestedSerializer<CPriceInsAction>(blob, kSerializerTypeId).Write(*this, blob);
}

bool CPriceInsAction::Deserialise(CBlobField& blob)
{
    return GetNestedSerializer<CPriceInsAction>(blob, kSerializerTypeId).Read(*this, blob);
}

std::unique_ptr<CXmlElement> CPriceInsAction::CreateLogElement(const CIDAndLocatorResolutionDB& naming) const
{
    auto element = MakeLogElement(L"PRICEINS");
    if (m_record)
        element->AddChild(WritePriceInfo(*m_record, naming));
    AddEngineId(*element);
    return element;
}

bool CPriceInsAction::CLegacySerializer::Read(CPriceInsAction& action, CBlobField& blob) const
{
    action.m_record = std::make_unique<CZQRecord>();
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !DeserialiseBase(blob) ||
        !action.m_record->Deserialise(blob))
        return false;
    if (version == 1)
    {
        action.m_code = OrderInserted;
        return true;
    }
    int32_t code = 0;
    if (!blob.ReadInt32(code) || !IsValidOrderState(code))
        return false;
    action.m_code = code;
    return true;
}

bool CPriceInsAction::CLegacySerializer::Write(const CPriceInsAction& action, CBlobField& blob) const
{
    if (!action.m_record)
        return false;
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && SerialiseBase(blob) && action.m_record->Serialise(blob) &&
           blob.WriteInt32(action.m_code);
}

uint32_t CPriceInsAction::CLegacySerializer::GetSize(CBlobField& blob, const CPriceInsAction& action) const
{
    const uint32_t record = action.m_record ? action.m_record->GetSerialisedSize(blob) : 0;
    return 9 + kBaseSerialisedSize + record;
}
