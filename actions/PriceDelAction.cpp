#include "actions/PriceDelAction.h"

#include "actions/OldPriceElement.h"
#include "packages/OrderStateName.h"
#include "records/ActionLogElements.h"
#include "records/BlobField.h"
#include "records/RationalBlob.h"

using namespace OrderTrackingTypes;

CPriceDelAction::CPriceDelAction()
    : CActionVisitorImpl(kTypeCode), m_time(CSystemTime::Now()), m_code(OrderCancelled)
{
}

CPriceDelAction::CPriceDelAction(const CPriceLocator& price, const CActionTarget& target, const CSystemTime& time,
                                 int32_t code)
    : CActionVisitorImpl(kTypeCode), m_price(price), m_target(target), m_time(time), m_code(code)
{
}

CPriceDelAction::CPriceDelAction(const CPriceDelAction& other) = default;

CPriceDelAction::~CPriceDelAction() = default;

std::unique_ptr<CoreActionTypes::CBaseAction> CPriceDelAction::Clone() const
{
    return std::make_unique<CPriceDelAction>(*this);
}

bool CPriceDelAction::CarriesDealtQuantity() const noexcept
{
    return m_code == OrderDealt;
}

uint32_t CPriceDelAction::GetSerialisedSize(CBlobField&) const
{
    // Section length, version, time and code; locator; target; base part.
    const uint32_t size = 25 + CPriceLocator::kSerializedSize + CActionTarget::kSerializedSize + kBaseSerialisedSize;
    return CarriesDealtQuantity() ? size + Quintrel_Numeric::kBlobRationalSize : size;
}

bool CPriceDelAction::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !SerialiseBase(blob) || !m_price.Write(blob) ||
        !m_target.Write(blob) || !blob.WriteSystemTime(m_time) || !blob.WriteInt32(m_code))
        return false;
    return !CarriesDealtQuantity() || Quintrel_Numeric::WriteRational(blob, m_dealt);
}

bool CPriceDelAction::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !DeserialiseBase(blob) ||
        !m_price.Read(blob) || !m_target.Read(blob) || !blob.ReadSystemTime(m_time))
        return false;
    if (version == 1)
    {
        m_code = OrderCancelled;
        return true;
    }
    int32_t code = 0;
    if (!blob.ReadInt32(code) || !IsValidOrderState(code))
        return false;
    m_code = code;
    if (version >= 3 && CarriesDealtQuantity())
        return Quintrel_Numeric::ReadRational(blob, m_dealt);
    return true;
}

std::unique_ptr<CXmlElement> CPriceDelAction::CreateLogElement(const CIDAndLocatorResolutionDB&) const
{
    auto element = MakeLogElement(L"PRICEDEL");
    element->AddChild(CreateOldPriceElement(m_price));
    element->AddChild(CreateInstructedByElement(m_target));
    AddEngineId(*element);
    return element;
}

std::unique_ptr<CPriceDelAction> MakePriceDelAction(const CPriceLocator& price)
{
    auto action = std::make_unique<CPriceDelAction>();
    action->SetPriceLocator(price);
    return action;
}
