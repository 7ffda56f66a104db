#include "actions/DealAction.h"

#include "packages/InstrumentPropertiesLookup.h"
#include "records/BlobField.h"
#include "records/InstrumentPropertiesRecord.h"

namespace DuviZode
{
CDealAction::CDealAction() : CActionVisitorImpl(kTypeCode) {}

std::unique_ptr<CoreActionTypes::CBaseAction> CDealAction::Clone() const
{
    return std::make_unique<CDealAction>(*this);
}

uint32_t CDealAction::GetSerialisedSize(CBlobField&) const
{
    // Section length and version: 5 bytes.
    return 5 + kBaseSerialisedSize + CPriceLocator::kSerializedSize + m_dealInfo.GetSerialisedSize() +
           CActionTarget::kSerializedSize;
}

bool CDealAction::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && SerialiseBase(blob) && m_price.Write(blob) &&
           m_dealInfo.Write(blob) && m_target.Write(blob);
}

bool CDealAction::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    CPriceLocator price;
    CActionTarget target;
    if (!section.IsValid() || !blob.ReadUInt8(version) || !DeserialiseBase(blob) || !price.Read(blob) ||
        !m_dealInfo.Read(blob) || !target.Read(blob))
        return false;
    m_price = price;
    m_target = target;
    return true;
}

std::unique_ptr<CXmlElement> CDealAction::CreateLogElement(const CIDAndLocatorResolutionDB& naming) const
{
    auto element = MakeLogElement(L"DEALCALCULATION");
    element->AddChild(m_dealInfo.CreateLogElement(naming));
    return element;
}

namespace
{
// Whether the server is left to find the best single deal on the price's
// instrument itself.
bool ServerFindsBestDeal(const IInstrumentPropertiesLookup& properties, const CInstLocator& instrument)
{
    InstrumentProperties::CRecord record;
    return properties.GetProperties(IInstrumentPropertiesLookup::kOwnServer, instrument, record) &&
           record.HasPropertyFlags(InstrumentProperties::Flags::FIND_BEST_SINGLE_DEAL);
}
}

void FillDealInfo(CDealInfoNode& node, const IInstrumentPropertiesLookup* properties, const CZQRecord& price,
                  const CDealInfoNode::CQuantity& quantity, const CCalculatedZqRecord::CConstituent* constituent)
{
    node.SetPrice(price.GetPrice());
    node.SetQuantity(quantity);
    node.SetEngineId(price.GetPriceLocator().GetEngineId());
    node.SetInstLocator(price.GetInstLocator());
    node.SetSide(price.GetSide());
    if ((constituent && constituent->HasDealVolume()) || !properties ||
        !ServerFindsBestDeal(*properties, price.GetInstLocator()))
        node.SetPriceLocator(price.GetPriceLocator());
    const CCalculatedZqRecord* implied = CCalculatedZqRecord::AsImplied(price);
    if (!implied)
        return;
    node.SetCalculationKind(implied->GetCalculationKind());
    for (const CCalculatedZqRecord::CConstituent* entry : implied->GetConstituents())
    {
        if (entry->IsExcludedFromDeals() || !entry->GetRecord())
            continue;
        FillDealInfo(node.AddChild(), properties, *entry->GetRecord(),
                     entry->HasDealVolume() ? entry->GetDealVolume() : quantity, entry);
    }
}

std::unique_ptr<CDealAction> MakeDealAction(const CZQRecord& impliedPrice, const CDealInfoNode::CQuantity& quantity,
                                            const IInstrumentPropertiesLookup* properties,
                                            const CActionTarget& target)
{
    auto action = std::make_unique<CDealAction>();
    action->SetPriceLocator(impliedPrice.GetPriceLocator());
    action->SetTarget(target);
    FillDealInfo(action->GetDealInfo(), properties, impliedPrice, quantity);
    return action;
}
}
