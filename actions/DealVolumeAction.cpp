#include "actions/DealVolumeAction.h"

#include "actions/AttributeLogElements.h"
#include "records/ActionLogElements.h"
#include "records/BlobField.h"
#include "records/IDAndLocatorResolutionDB.h"
#include "records/RationalBlob.h"

const wchar_t* CDealVolumeAction::GetName() const
{
    return FindsBestSingleDeal() ? L"Find Best Single Deal" : L"Deal Volume";
}

std::unique_ptr<CoreActionTypes::CBaseAction> CDealVolumeAction::Clone() const
{
    return std::make_unique<CDealVolumeAction>(*this);
}

uint32_t CDealVolumeAction::GetSerialisedSize(CBlobField&) const
{
    // Length word, version, quantity, price, engine id, side, flags and the
    // three reserved values.
    return 70 + kBaseSerialisedSize + CInstLocator::kSerializedSize + CActionTarget::kSerializedSize +
           m_attributeValues.GetSerialisedSize();
}

bool CDealVolumeAction::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && SerialiseBase(blob) &&
           Quintrel_Numeric::WriteRational(blob, m_quantity) && Quintrel_Numeric::WriteRational(blob, m_price) &&
           m_instrument.Write(blob) && blob.WriteUInt32(m_engineId.Get()) && blob.WriteUInt8(m_side) &&
           blob.WriteUInt32(m_flags) && m_instructedBy.Write(blob) && m_attributeValues.Serialise(blob) &&
           blob.WriteUInt32(0) && Quintrel_Numeric::WriteRationalParts(blob, 0, 1) && blob.WriteInt32(0);
}

bool CDealVolumeAction::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint32_t engineId = 0;
    uint8_t side = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !DeserialiseBase(blob) ||
        !Quintrel_Numeric::ReadRational(blob, m_quantity) || !Quintrel_Numeric::ReadRational(blob, m_price) ||
        !m_instrument.Read(blob) || !blob.ReadUnsignedEnum(engineId))
        return false;
    m_engineId = CEngineId(engineId);
    if (!blob.ReadUInt8(side) || !blob.ReadUInt32(m_flags) || !m_instructedBy.Read(blob) ||
        !m_attributeValues.Deserialise(blob))
        return false;
    uint32_t reservedWord = 0;
    CQuantity reservedRational;
    bool reservedFlag = false;
    if ((version >= 2 && !blob.ReadUInt32(reservedWord)) ||
        (version >= 3 && (!Quintrel_Numeric::ReadRational(blob, reservedRational) || !blob.ReadBool(reservedFlag))))
        return false;
    m_side = side;
    return true;
}

std::unique_ptr<CXmlElement> CDealVolumeAction::CreateLogElement(const CIDAndLocatorResolutionDB& naming) const
{
    auto element = MakeLogElement(FindsBestSingleDeal() ? L"DEALBEST" : L"DEALVOL");
    element->AddChild(CreateInstructedByElement(m_instructedBy));
    auto instrument = CreateInstrumentElement(m_instrument, naming);
    instrument->SetStringAttribute(L"BidAsk", GetBidAskName(m_side));
    element->AddChild(std::move(instrument));
    auto info = std::make_unique<CXmlElement>(L"DEALINFO", 0);
    // Bids are carried with their sign reversed; the log shows the price.
    info->SetAttribute(L"PriceValue", naming.GetPriceText(m_instrument, m_side == 1 ? -m_price : m_price));
    info->SetAttribute(L"Quantity", naming.GetQuantityText(m_instrument, m_quantity));
    AddAttributeValueElements(*info, naming, m_instrument, m_attributeValues);
    element->AddChild(std::move(info));
    AddEngineId(*element);
    return element;
}
