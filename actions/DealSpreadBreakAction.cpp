#include "actions/DealSpreadBreakAction.h"

#include "actions/AttributeLogElements.h"
#include "foundation/XmlText.h"
#include "packages/RecordText.h"
#include "records/ActionLogElements.h"
#include "records/BlobField.h"
#include "records/IDAndLocatorResolutionDB.h"

namespace
{
// The ten attributes of one party, each name with the prefix; the account
// only when it has a name or an id above 0.
void AddParty(CXmlElement& element, const std::wstring& prefix, const CDealParty& party)
{
    element.SetAttribute(prefix + L"Company", party.CompanyName);
    element.SetIntAttribute(prefix + L"CompanyID", party.CompanyId);
    element.SetAttribute(prefix + L"Trader", party.TraderName);
    element.SetIntAttribute(prefix + L"TraderID", party.TraderId);
    element.SetAttribute(prefix + L"User", party.UserName);
    element.SetIntAttribute(prefix + L"UserID", party.UserId);
    // The attribute name ends with a blank.
    element.SetAttribute(prefix + L"Broker ", party.BrokerName);
    element.SetIntAttribute(prefix + L"BrokerID", party.BrokerId);
    if (!party.AccountName.empty() || party.AccountId > 0)
    {
        element.SetAttribute(prefix + L"Account", party.AccountName);
        element.SetIntAttribute(prefix + L"AccountID", party.AccountId);
    }
}
}

std::unique_ptr<CoreActionTypes::CBaseAction> CDealSpreadBreakAction::Clone() const
{
    return std::make_unique<CDealSpreadBreakAction>(*this);
}

uint32_t CDealSpreadBreakAction::GetSerialisedSize(CBlobField& blob) const
{
    // Length word and version.
    return 5 + kBaseSerialisedSize + CDealKey::kSerializedSize + m_firstLeg.GetSerialisedSize(blob) +
           m_secondLeg.GetSerialisedSize(blob);
}

bool CDealSpreadBreakAction::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && SerialiseBase(blob) && m_deal.Write(blob) &&
           m_firstLeg.Serialise(blob) && m_secondLeg.Serialise(blob);
}

bool CDealSpreadBreakAction::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !DeserialiseBase(blob) ||
        !m_deal.Read(blob))
        return false;
    if (version == 1)
        return m_firstLeg.DeserialiseBare(blob) && m_secondLeg.DeserialiseBare(blob);
    return m_firstLeg.Deserialise(blob) && m_secondLeg.Deserialise(blob);
}

std::unique_ptr<CXmlElement> CDealSpreadBreakAction::CreateLogElement(const CIDAndLocatorResolutionDB& naming) const
{
    auto element = MakeLogElement(L"SPREADBREAK");
    element->SetIntAttribute(L"BrokerServerId", m_deal.GetEngineId());
    element->SetUIntAttribute(L"DealId", m_deal.GetDealId().Get());
    element->AddChild(CreateLegElement(m_firstLeg, naming));
    element->AddChild(CreateLegElement(m_secondLeg, naming));
    return element;
}

std::unique_ptr<CXmlElement> CreateLegElement(const CSpreadBreakLeg& leg, const CIDAndLocatorResolutionDB& naming)
{
    const CInstLocator& instrument = leg.GetInstrument();
    auto element = std::make_unique<CXmlElement>(L"LEG", 0);
    element->SetAttribute(L"PriceValue", naming.GetPriceText(instrument, leg.GetPrice()));
    if (leg.HasQuantity())
        element->SetAttribute(L"Quantity", naming.GetQuantityText(instrument, leg.GetQuantity()));
    element->SetBoolAttribute(L"ForceDeal", (leg.GetLegFlags() & CSpreadBreakLeg::ForceDeal) != 0);
    element->SetBoolAttribute(L"OverrideCredit", (leg.GetLegFlags() & CSpreadBreakLeg::OverrideCredit) != 0);
    if (leg.HasDealFlags())
    {
        const auto& [first, second] = leg.GetDealFlags();
        element->SetInt64Attribute(L"DealFlags",
                                   static_cast<int64_t>((static_cast<uint64_t>(second) << 32) | first));
    }
    if (leg.HasDealDate())
        element->SetDateTimeAttribute(L"DealDate", leg.GetDealDate(), XmlDateAndTime);
    element->AddChild(CreateInstrumentElement(instrument, naming));
    if (leg.HasAggressor())
        AddParty(*element, L"Aggressor", leg.GetAggressor());
    if (leg.HasInitiator())
        AddParty(*element, L"Initiator", leg.GetInitiator());
    if (leg.HasInitiatorAction())
        element->SetStringAttribute(L"InitiatorAction", leg.GetInitiatorAction() == 1 ? L"Buy" : L"Sell");
    if (leg.HasAttributeValues())
        AddAttributeValueElements(*element, naming, instrument, leg.GetAttributeValues());
    if (leg.HasNotes())
        RecordText::WriteAnnotationsXml(*element, leg.GetNotes());
    return element;
}
