#include "packages/TradeRecordXml.h"

#include "foundation/XmlText.h"
#include "packages/InstrumentPropertiesLookup.h"
#include "packages/RecordNameResolver.h"
#include "packages/RecordText.h"
#include "records/DealConfirmationDeadline.h"
#include "records/DealRecord.h"
#include "records/DynamicExceptions.h"
#include "records/GoodForSessionFlag.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/ZQRecord.h"

#include <string>

namespace RecordText
{
namespace
{
using CXMLTag = CXMLDataFormat::CXMLTag;

void SetNumber(CXMLTag& element, const wchar_t* name, double value, int minDecimals, int maxDecimals)
{
    element.SetAttribute(name, FormatNumberText(value, minDecimals, maxDecimals));
}

void SetNumber(CXMLTag& element, const wchar_t* name, const Quintrel_Numeric::CPrecisionDouble& value)
{
    SetNumber(element, name, value.GetValue(), value.GetDecimalPlaces(), value.GetDecimalPlaces());
}

void SetNumber(CXMLTag& element, const wchar_t* name, double value, const InstrumentProperties::CDisplayFormat& format)
{
    SetNumber(element, name, value, format.minDecimals, format.maxDecimals);
}

// One party of a deal; the attribute names are the prefix and a suffix.
void WriteParty(CXMLTag& element, const std::wstring& prefix, const CDealParty& party, const wchar_t* action)
{
    const auto name = [&prefix](const wchar_t* suffix) { return prefix + suffix; };
    element.SetAttribute(name(L"Company"), party.CompanyName);
    element.SetIntAttribute(name(L"CompanyID"), party.CompanyId);
    element.SetAttribute(name(L"Trader"), party.TraderName);
    element.SetIntAttribute(name(L"TraderID"), party.TraderId);
    element.SetAttribute(name(L"User"), party.UserName);
    element.SetIntAttribute(name(L"UserID"), party.UserId);
    element.SetAttribute(name(L"Action"), action);
    // Other programs read this name with its trailing blank.
    element.SetAttribute(name(L"Broker "), party.BrokerName);
    element.SetIntAttribute(name(L"BrokerID"), party.BrokerId);
    if (!party.AccountName.empty() || party.AccountId > 0)
    {
        element.SetAttribute(name(L"Account"), party.AccountName);
        element.SetIntAttribute(name(L"AccountID"), party.AccountId);
    }
}

void WriteVoiceConfirmation(CXMLTag& element, const CDealRecord& deal,
                            const InstrumentProperties::CRecord& properties, const CSystemTime& time)
{
    const uint32_t state = deal.GetConfirmState();
    if (state == 0)
        return;
    const wchar_t* aggressor = L"Confirmed";
    const wchar_t* initiator = L"Confirmed";
    if ((state & ConfirmedByBoth) == 0 && HasVoiceConfirmationTimedOut(deal, properties, time))
    {
        aggressor = initiator = L"Timed Out";
    }
    else if ((state & ConfirmedByBoth) == 0)
    {
        if (state & (AggressorActionPending | AggressorActionPendingSecond))
            aggressor = L"Pending";
        else if (state & AggressorRejected)
            aggressor = L"Rejected";
        if (state & InitiatorActionPending)
            initiator = L"Pending";
        else if (state & InitiatorRejected)
            initiator = L"Rejected";
    }
    element.SetAttribute(L"AggressorVoiceDealConfirmState", aggressor);
    element.SetAttribute(L"InitiatorVoiceDealConfirmState", initiator);
}
}

void WriteDealXml(const CDealRecord& deal, CXMLTag& element, const InstrumentProperties::CRecord& properties,
                  const CSystemTime& time)
{
    element.SetUIntAttribute(L"TradeID", deal.GetDealKey().GetDealId().Get());
    element.SetUIntAttribute(L"RelationshipID", deal.GetRelationshipId().Get());
    SetNumber(element, L"Price", deal.GetPrice());
    if ((properties.PropertyFlags & InstrumentProperties::Flags::HAS_SETTLEMENT_PRICE) && deal.HasSettlementPrice())
        SetNumber(element, L"SettlementPrice", deal.GetSettlementPrice());
    SetNumber(element, L"Volume", deal.GetVolume());
    element.SetDateTimeAttribute(L"DateTime", deal.GetDealTime(), XmlDateAndTime);
    element.SetDateTimeAttribute(L"LastUpdate", deal.GetLastUpdateTime(), XmlDateAndTime);
    if (deal.GetForeignRelationshipId() != CDealForeignRelationshipId())
        element.SetUIntAttribute(L"ForeignRelationshipID", deal.GetForeignRelationshipId().Get());

    const bool initiatorBought = deal.GetSide() == InitiatorBought;
    WriteParty(element, L"Aggressor", deal.GetAggressor(), initiatorBought ? L"Sell" : L"Buy");
    WriteParty(element, L"Initiator", deal.GetInitiator(), initiatorBought ? L"Buy" : L"Sell");

    element.SetAttribute(L"ClearingStatus", GetClearingStatusName(deal.GetClearingStatus()));
    element.SetUIntAttribute(L"ClearingID", deal.GetClearingId().Get());
    element.SetAttribute(L"ClearingHouse", deal.GetClearingHouse());

    const CDealFlags flags = deal.GetFlags();
    const auto has = [flags](CDealFlags bit) { return flags.HasAll(bit); };
    element.SetBoolAttribute(L"ManualDeal", has(CDealFlags::ManualDeal));
    element.SetBoolAttribute(L"AuctionedDeal", has(CDealFlags::AuctionedDeal));
    element.SetBoolAttribute(L"VoiceDeal", has(CDealFlags::VoiceDeal));
    element.SetBoolAttribute(L"InitSleeve", has(CDealFlags::InitSleeve));
    element.SetBoolAttribute(L"AggSleeve", has(CDealFlags::AggSleeve));
    element.SetBoolAttribute(L"QRB", has(CDealFlags::QRB));
    element.SetBoolAttribute(L"Synthetic", has(CDealFlags::Synthetic));
    element.SetBoolAttribute(L"InitiatorOwnedSpread", has(CDealFlags::InitiatorOwnedSpread));
    element.SetBoolAttribute(L"AggressorOwnedSpread", has(CDealFlags::AggressorOwnedSpread));
    element.SetBoolAttribute(L"UnderInvestigation", has(CDealFlags::UnderInvestigation));
    element.SetBoolAttribute(L"PriceSetting", !has(CDealFlags::NotPriceSetting));
    element.SetBoolAttribute(L"FromBrokenSpread", has(CDealFlags::FromBrokenSpread));
    element.SetBoolAttribute(L"HVQ", has(CDealFlags::HVQ));
    element.SetBoolAttribute(L"InitiatorBrokerage", !has(CDealFlags::InitiatorBrokerage));
    element.SetBoolAttribute(L"AggressorBrokerage", !has(CDealFlags::AggressorBrokerage));
    element.SetBoolAttribute(L"IsOtcGiveUp", has(CDealFlags::IsOtcGiveUp));

    WriteVoiceConfirmation(element, deal, properties, time);
}

void WriteOrderXml(const CZQRecord& record, int32_t actionTypeCode, uint32_t oldEngineId, int32_t oldOrderId,
                   const IInstrumentPropertiesLookup& properties, const IRecordNameResolver& names, CXMLTag& element,
                   int32_t full)
{
    const bool all = full == 1;
    InstrumentProperties::CRecord formats;
    properties.GetProperties(IInstrumentPropertiesLookup::kOwnServer, record.GetInstLocator(), formats);
    const uint32_t presence = record.GetPresence();
    const auto carries = [all, presence](uint32_t bits) { return all || (presence & bits) != 0; };

    element.SetAttribute(L"Action", GetRecordActionName(actionTypeCode));
    const uint32_t engineId = record.GetPriceLocator().GetEngineId().Get();
    const int32_t orderId = record.GetPriceLocator().GetOrderId().Get();
    if (all || engineId != 0)
        element.SetUIntAttribute(L"EngineID", engineId);
    if (all || record.GetPersistentOrderId() != 0)
        element.SetIntAttribute(L"PersistentOrderID", record.GetPersistentOrderId());
    if (all || orderId != 0)
        element.SetIntAttribute(L"OrderID", orderId);
    if (all || oldEngineId != 0)
        element.SetUIntAttribute(L"OldEngineID", oldEngineId);
    if (all || oldOrderId != 0)
        element.SetIntAttribute(L"OldOrderID", oldOrderId);
    element.SetDateTimeAttribute(L"DateTime", record.GetDateTime(), XmlDateAndTime);

    if (carries(ZQP_PRICE))
        SetNumber(element, L"Price", record.GetPriceValue().ToDouble(), formats.PriceDisplayFormat);
    if ((presence & ZQP_SETTLEMENT_PRICE) && (formats.PropertyFlags & InstrumentProperties::Flags::HAS_SETTLEMENT_PRICE))
        SetNumber(element, L"SettlementPrice", record.GetSettlementPrice().ToDouble(),
                  formats.SettlementPriceDisplayFormat);
    if (carries(ZQP_QUANTITY))
        SetNumber(element, L"Volume", record.GetQuantity().ToDouble(), formats.QuantityDisplayFormat);
    if (carries(ZQP_HIDDEN_QUANTITY))
    {
        SetNumber(element, L"HiddenVolume", record.GetHiddenQuantity().ToDouble(), formats.QuantityDisplayFormat);
        SetNumber(element, L"PriceDelta", record.GetHiddenPriceDelta().ToDouble(), formats.PriceDisplayFormat);
    }
    element.SetAttribute(L"Side", record.GetSide() == kBidSide ? L"Bid" : L"Ask");
    element.SetAttribute(L"Status", GetPriceStateName(record.GetState()));

    if (all)
    {
        element.SetAttribute(L"Company", names.GetCompanyName(record.GetCompanyId()));
        element.SetIntAttribute(L"CompanyID", record.GetCompanyId());
        element.SetAttribute(L"Broker", names.GetCompanyName(record.GetBrokerCompanyId()));
        element.SetIntAttribute(L"BrokerID", record.GetBrokerCompanyId());
        element.SetAttribute(L"User", names.GetUserName(record.GetActionUserId()));
        element.SetIntAttribute(L"UserID", record.GetActionUserId());
        element.SetAttribute(L"Trader", names.GetUserName(record.GetPriceOwnerId()));
        element.SetIntAttribute(L"TraderID", record.GetPriceOwnerId());
    }
    else
    {
        if (presence & ZQP_COMPANY_ID)
            element.SetIntAttribute(L"CompanyID", record.GetCompanyId());
        if (presence & ZQP_BROKER_COMPANY_ID)
            element.SetIntAttribute(L"BrokerID", record.GetBrokerCompanyId());
        if (presence & ZQP_ACTION_USER_ID)
            element.SetIntAttribute(L"UserID", record.GetActionUserId());
        if (presence & ZQP_PRICE_OWNER_ID)
            element.SetIntAttribute(L"TraderID", record.GetPriceOwnerId());
    }

    element.SetAttribute(L"OrderType", GetTimeInForceName(record.GetTimeInForce()));
    element.SetInt64Attribute(L"SystemRank", record.GetSystemRank());
    if (record.GetTimeInForce() == TIF_GoodForDay || record.GetTimeInForce() == TIF_GoodTillDate)
    {
        element.SetDateTimeAttribute(L"ExpiryTime", record.GetExpiryTime(), XmlDateAndTime);
        if (record.GetDuration() != 0)
            element.SetAttribute(L"Duration", FormatDurationText(record.GetDuration()));
    }
    if (record.HasActivationPrice())
        SetNumber(element, record.HasStopActivationPrice() ? L"StopPrice" : L"TakeProfitPrice",
                  record.GetActivationPriceValue().ToDouble(), formats.PriceDisplayFormat);

    if (all || record.IsAllOrNone())
        element.SetBoolAttribute(L"AllOrNone", record.IsAllOrNone());
    const auto* session =
        static_cast<const CGoodForSessionFlag*>(record.FindMember(ZQRecordMemberTypes::GoodForSessionFlag));
    if (!session)
        throw DynamicStructures::XMemberNotPresent();
    if (all || session->GetValue())
        element.SetBoolAttribute(L"CurrentSessionOnly", session->GetValue());

    if (record.GetAccountId() >= 1)
    {
        element.SetIntAttribute(L"AccountID", record.GetAccountId());
        element.SetAttribute(L"AccountName", names.GetAccountName(record.GetCompanyId(), record.GetAccountId()));
    }
}
}
