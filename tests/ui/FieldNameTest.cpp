#include "ui/FieldName.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A global built from text during static initialisation, as list code does.
const CFieldName gLateQuantity{L"Quantity"};

std::vector<std::pair<std::wstring, int32_t>> Walk(const CFieldName* begin, const CFieldName* end)
{
    std::vector<std::pair<std::wstring, int32_t>> names;
    for (const CFieldName* it = begin; it != end; ++it)
        names.emplace_back(it->GetName(), it->GetIndex());
    return names;
}

TEST(FieldName, TablesHoldTheirNamesWithFixedIndices)
{
    const std::vector<std::pair<std::wstring, int32_t>> order = {
        {L"Engine ID", 0},         {L"Order ID", 1},
        {L"Instrument", 2},        {L"Instrument Code", 3},
        {L"Broker Company", 4},    {L"Broker Company Code", 5},
        {L"Trader Company", 6},    {L"Trader Company Code", 7},
        {L"Price Owner", 8},       {L"Last Modifier", 9},
        {L"Bid/Ask", 10},          {L"Price State", 11},
        {L"Price", 12},            {L"Quantity", 13},
        {L"Hidden Quantity", 14},  {L"Hidden Price Delta", 15},
        {L"Update Time", 16},      {L"Expiry", 17},
        {L"Current Session Only", 18}, {L"Last Action", 19},
        {L"Activation Price", 20}, {L"Trading Accounts", 21},
        {L"Price Owner Action", 22}, {L"Total Order Qty", 23},
        {L"Settlement Price", 24},
    };
    const std::vector<std::pair<std::wstring, int32_t>> deals = {
        {L"Deal ID", 25},
        {L"Instrument", 2},
        {L"Price", 12},
        {L"Quantity", 13},
        {L"Unit", 26},
        {L"Aggressor Company", 27},
        {L"Aggressor Trader", 28},
        {L"Aggressor Broker", 29},
        {L"Executed By", 30},
        {L"Initiator Company", 31},
        {L"Initiator Trader", 32},
        {L"Initiator Broker", 33},
        {L"Input By", 34},
        {L"Time", 35},
        {L"Paid/Given", 36},
        {L"Clearing Status", 37},
        {L"Clearing ID", 38},
        {L"Clearing House", 39},
        {L"Last Update Time", 40},
        {L"Initiator Sleeve", 41},
        {L"Aggressor Sleeve", 42},
        {L"Voice", 43},
        {L"QRB", 44},
        {L"Price-Setting", 45},
        {L"Synthetic", 46},
        {L"Manual", 47},
        {L"Auctioned", 48},
        {L"Amount", 49},
        {L"Aggressor Action", 50},
        {L"Relationship ID", 51},
        {L"Under Investigation", 52},
        {L"Confirm State", 53},
        {L"Initiator Account", 54},
        {L"Initiator Account ID", 55},
        {L"Aggressor Account", 56},
        {L"Aggressor Account ID", 57},
        {L"Settlement Price", 24},
        {L"Foreign Relationship Id", 58},
        {L"Value", 59},
        {L"HVQ", 60},
        {L"Forced Deal", 61},
        {L"Override Credit", 62},
        {L"From Broken Spread", 63},
        {L"Initiator Brokerage", 64},
        {L"Aggressor Brokerage", 65},
        {L"Group ID", 66},
        {L"OTC Give Up", 67},
    };
    EXPECT_EQ(Walk(GetOrderFieldNamesBegin(), GetOrderFieldNamesEnd()), order);
    EXPECT_EQ(Walk(GetDealFieldNamesBegin(), GetDealFieldNamesEnd()), deals);

    // 43 of the deal names are new; the four shared ones keep their index.
    std::set<int32_t> newIndices;
    for (const auto& [name, index] : deals)
        if (index >= 25)
            newIndices.insert(index);
    EXPECT_EQ(newIndices.size(), 43u);

    // The constants agree with the tables, however the statics were ordered.
    EXPECT_EQ(gLateQuantity.GetIndex(), 13);
    EXPECT_EQ(FieldNames::EngineID.GetIndex(), 0);
    EXPECT_EQ(FieldNames::SettlementPrice.GetIndex(), 24);
    EXPECT_EQ(FieldNames::OTCGiveUp.GetIndex(), 67);
    EXPECT_EQ(FieldNames::BidAsk.GetName(), L"Bid/Ask");
}

TEST(FieldName, NewTextsContinueAfterTheTablesAndInternOnce)
{
    const int32_t next = CFieldName::GetRegisteredCount();
    EXPECT_GE(next, 68);

    EXPECT_EQ(CFieldName(L"Price").GetIndex(), 12);
    EXPECT_EQ(CFieldName::GetRegisteredCount(), next);

    // Case matters: "price" is a name of its own.
    const CFieldName lower(L"price");
    EXPECT_EQ(lower.GetIndex(), next);
    EXPECT_EQ(CFieldName(std::wstring(L"price")).GetIndex(), next);
    EXPECT_EQ(CFieldName::GetRegisteredCount(), next + 1);

    // The empty text is a name like any other.
    const CFieldName empty(L"");
    EXPECT_EQ(empty.GetIndex(), next + 1);
    EXPECT_EQ(CFieldName(std::wstring()).GetIndex(), next + 1);
    EXPECT_EQ(CFieldName::GetRegisteredCount(), next + 2);
}

TEST(FieldName, CopiesAndContainersGoByIndex)
{
    CFieldName copy = FieldNames::DealID;
    EXPECT_EQ(copy, FieldNames::DealID);
    EXPECT_EQ(copy.GetName(), L"Deal ID");
    copy = FieldNames::Price;
    EXPECT_EQ(copy.GetIndex(), 12);

    // A map keyed by field names walks in index order, not text order.
    std::map<CFieldName, int> columns;
    columns[FieldNames::Time] = 3;
    columns[FieldNames::EngineID] = 1;
    columns[FieldNames::Price] = 2;
    std::vector<std::wstring> walked;
    for (const auto& [name, width] : columns)
        walked.push_back(name.GetName());
    EXPECT_EQ(walked, (std::vector<std::wstring>{L"Engine ID", L"Price", L"Time"}));
    EXPECT_EQ(columns.count(CFieldName(L"Price")), 1u);
}
}
