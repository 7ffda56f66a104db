#include "records/PriceInfoElement.h"

#include "foundation/XmlText.h"
#include "records/ActionLogElements.h"
#include "records/ActionTarget.h"
#include "records/IDAndLocatorResolutionDB.h"
#include "records/ZQRecord.h"

std::unique_ptr<CXMLDataFormat::CXMLTag> WritePriceInfo(const CZQRecord& record,
                                                        const CIDAndLocatorResolutionDB& resolver)
{
    auto tag = std::make_unique<CXMLDataFormat::CXMLTag>(L"PRICEINFO", 0);
    const CActionTarget instructedBy(record.GetCompanyId(), record.GetPriceOwnerId(), record.GetActionUserId(),
                                     record.GetBrokerCompanyId(),
                                     record.HasPresence(ZQP_ACCOUNT_ID) ? record.GetAccountId() : 0);
    tag->AddChild(CreateInstructedByElement(instructedBy));
    const CInstLocator& instrument = record.GetInstLocator();
    tag->AddChild(CreateInstrumentElement(instrument, resolver));

    const ETimeInForce type = record.GetTimeInForce();
    tag->SetStringAttribute(L"Type", GetTimeInForceName(type));
    if (type == TIF_GoodForDay || type == TIF_GoodTillDate)
        tag->SetDateTimeAttribute(L"ExpiryTime", record.GetExpiryTime(), XmlDateAndTime);
    tag->SetStringAttribute(L"State", GetPriceStateName(record.GetState()));
    tag->SetStringAttribute(L"BidAsk", GetBidAskName(record.GetSide()));
    tag->SetAttribute(L"PriceValue", resolver.GetPriceText(instrument, record.GetPriceValue()));
    if (record.HasActivationPrice())
        tag->SetAttribute(L"ActivationPrice", resolver.GetPriceText(instrument, record.GetActivationPriceValue()));
    tag->SetAttribute(L"Quantity", resolver.GetQuantityText(instrument, record.GetQuantity()));
    tag->SetBoolAttribute(L"AllOrNone", record.IsAllOrNone());
    tag->SetAttribute(L"HiddenQuantity", resolver.GetQuantityText(instrument, record.GetHiddenQuantity()));
    tag->SetAttribute(L"HiddenPriceDelta", resolver.GetPriceText(instrument, record.GetHiddenPriceDelta()));
    tag->SetUIntAttribute(L"EngineID", record.GetPriceLocator().GetEngineId().Get());
    tag->SetInt64Attribute(L"SystemRank", record.GetSystemRank());
    resolver.AddAttributeValues(*tag, instrument, record.GetAttributeValues());
    return tag;
}
