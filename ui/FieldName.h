#pragma once
// Column names of the list windows (order and price lists, deal lists, their
// column choosers and saved column layouts). Each name is interned once into
// a process-wide registry that gives every distinct text a running index, so
// lists key their columns by a small integer while windows and settings speak
// in names. Texts compare ordinally and case-sensitively. Indices are valid
// within one run only and are never stored.
//
// The registry is made at its first use and then interns the two column
// tables of the order management and deal list windows in table order, so
// the 68 names of the tables always hold the indices 0 to 67 whatever order
// the program's static objects are built in. Later names continue from 68.
// The registry has no lock: it is used during static initialisation and on
// the window thread only.

#include <cstddef>
#include <cstdint>
#include <string>

class CFieldName
{
public:
    // Interns the text; the index is set on return.
    CFieldName(const wchar_t* name);
    CFieldName(const std::wstring& name);
    CFieldName(const CFieldName&) = default;
    CFieldName& operator=(const CFieldName&) = default;

    int32_t GetIndex() const noexcept { return m_index; }
    const std::wstring& GetName() const noexcept { return m_name; }

    // One field exactly when one index; containers order by index.
    bool operator==(const CFieldName& other) const noexcept { return m_index == other.m_index; }
    bool operator<(const CFieldName& other) const noexcept { return m_index < other.m_index; }

    // The index of the text: the one it already has, or the next one.
    static int32_t Intern(const std::wstring& name);
    // The number of names interned so far (the next index).
    static int32_t GetRegisteredCount();

private:
    int32_t m_index;
    std::wstring m_name;
};

// The full column sets as [begin, end): the 25 order/price names and the 47
// deal names, in table order.
const CFieldName* GetOrderFieldNamesBegin();
const CFieldName* GetOrderFieldNamesEnd();
const CFieldName* GetDealFieldNamesBegin();
const CFieldName* GetDealFieldNamesEnd();

// Every table name as a constant of its own, for the list code that fills and
// reads cells. Inline, so each is built before any static object that a later
// part of an including file defines.
namespace FieldNames
{
// Order and price columns.
inline const CFieldName EngineID{L"Engine ID"};
inline const CFieldName OrderID{L"Order ID"};
inline const CFieldName Instrument{L"Instrument"};
inline const CFieldName InstrumentCode{L"Instrument Code"};
inline const CFieldName BrokerCompany{L"Broker Company"};
inline const CFieldName BrokerCompanyCode{L"Broker Company Code"};
inline const CFieldName TraderCompany{L"Trader Company"};
inline const CFieldName TraderCompanyCode{L"Trader Company Code"};
inline const CFieldName PriceOwner{L"Price Owner"};
inline const CFieldName LastModifier{L"Last Modifier"};
inline const CFieldName BidAsk{L"Bid/Ask"};
inline const CFieldName PriceState{L"Price State"};
inline const CFieldName Price{L"Price"};
inline const CFieldName Quantity{L"Quantity"};
inline const CFieldName HiddenQuantity{L"Hidden Quantity"};
inline const CFieldName HiddenPriceDelta{L"Hidden Price Delta"};
inline const CFieldName UpdateTime{L"Update Time"};
inline const CFieldName Expiry{L"Expiry"};
inline const CFieldName CurrentSessionOnly{L"Current Session Only"};
inline const CFieldName LastAction{L"Last Action"};
inline const CFieldName ActivationPrice{L"Activation Price"};
inline const CFieldName TradingAccounts{L"Trading Accounts"};
inline const CFieldName PriceOwnerAction{L"Price Owner Action"};
inline const CFieldName TotalOrderQty{L"Total Order Qty"};
inline const CFieldName SettlementPrice{L"Settlement Price"};
// Deal columns (those above that deals share are not repeated).
inline const CFieldName DealID{L"Deal ID"};
inline const CFieldName Unit{L"Unit"};
inline const CFieldName AggressorCompany{L"Aggressor Company"};
inline const CFieldName AggressorTrader{L"Aggressor Trader"};
inline const CFieldName AggressorBroker{L"Aggressor Broker"};
inline const CFieldName ExecutedBy{L"Executed By"};
inline const CFieldName InitiatorCompany{L"Initiator Company"};
inline const CFieldName InitiatorTrader{L"Initiator Trader"};
inline const CFieldName InitiatorBroker{L"Initiator Broker"};
inline const CFieldName InputBy{L"Input By"};
inline const CFieldName Time{L"Time"};
inline const CFieldName PaidGiven{L"Paid/Given"};
inline const CFieldName ClearingStatus{L"Clearing Status"};
inline const CFieldName ClearingID{L"Clearing ID"};
inline const CFieldName ClearingHouse{L"Clearing House"};
inline const CFieldName LastUpdateTime{L"Last Update Time"};
inline const CFieldName InitiatorSleeve{L"Initiator Sleeve"};
inline const CFieldName AggressorSleeve{L"Aggressor Sleeve"};
inline const CFieldName Voice{L"Voice"};
inline const CFieldName QRB{L"QRB"};
inline const CFieldName PriceSetting{L"Price-Setting"};
inline const CFieldName Synthetic{L"Synthetic"};
inline const CFieldName Manual{L"Manual"};
inline const CFieldName Auctioned{L"Auctioned"};
inline const CFieldName Amount{L"Amount"};
inline const CFieldName AggressorAction{L"Aggressor Action"};
inline const CFieldName RelationshipID{L"Relationship ID"};
inline const CFieldName UnderInvestigation{L"Under Investigation"};
inline const CFieldName ConfirmState{L"Confirm State"};
inline const CFieldName InitiatorAccount{L"Initiator Account"};
inline const CFieldName InitiatorAccountID{L"Initiator Account ID"};
inline const CFieldName AggressorAccount{L"Aggressor Account"};
inline const CFieldName AggressorAccountID{L"Aggressor Account ID"};
inline const CFieldName ForeignRelationshipId{L"Foreign Relationship Id"};
inline const CFieldName Value{L"Value"};
inline const CFieldName HVQ{L"HVQ"};
inline const CFieldName ForcedDeal{L"Forced Deal"};
inline const CFieldName OverrideCredit{L"Override Credit"};
inline const CFieldName FromBrokenSpread{L"From Broken Spread"};
inline const CFieldName InitiatorBrokerage{L"Initiator Brokerage"};
inline const CFieldName AggressorBrokerage{L"Aggressor Brokerage"};
inline const CFieldName GroupID{L"Group ID"};
inline const CFieldName OTCGiveUp{L"OTC Give Up"};
}
