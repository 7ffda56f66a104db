#include "grid/interests/SummaryFieldCaptions.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

#include "packages/ServerInfoRecord.h"
#include "session/OrdoSession.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/InterestFieldList.h"

namespace
{
struct CPriceSummaryFieldRow
{
    const wchar_t* caption;
    int32_t bid;
    int32_t ask;
    int32_t either;
};

constexpr std::array<CPriceSummaryFieldRow, 16> kPriceSummaryFields{{
    {L"Best Price", 2000, 2002, 2032},
    {L"Best Price: MSDs Partial", 2013, 2015, 2033},
    {L"Best Price: LSDs Partial", 2012, 2014, 2034},
    {L"Best Quantity", 2001, 2003, 2035},
    {L"Best Tradable Price", 2004, 2006, 2036},
    {L"Best Tradable Price: MSDs Partial", 2017, 2019, 2037},
    {L"Best Tradable Price: LSDs Partial", 2016, 2018, 2038},
    {L"Best Tradable Quantity", 2005, 2007, 2039},
    {L"Total Quantity", 2008, 2009, 2040},
    {L"Total Value in Market", 2028, 2029, 2041},
    {L"Total Tradable Quantity", 2010, 2011, 2042},
    {L"Total Value Tradable in Market", 2030, 2031, 2043},
    {L"Traders Best Price", 2020, 2024, 2044},
    {L"Traders Best Price: MSDs Partial", 2023, 2027, 2045},
    {L"Traders Best Price: LSDs Partial", 2022, 2026, 2046},
    {L"Traders Best Quantity", 2021, 2025, 2047},
}};

// A deal summary field and its (PS) field (0: none).
struct CDealSummaryField
{
    const wchar_t* caption;
    int32_t plain;
    int32_t ps;
};

void AddDealFields(CInterestFieldList& list, std::initializer_list<CDealSummaryField> fields)
{
    for (const CDealSummaryField& field : fields)
    {
        list.Add(field.plain, field.caption);
        if (field.ps != 0)
            list.Add(field.ps, std::wstring(field.caption) + L" (PS)");
    }
}

constexpr std::array<int32_t, 20> kPaidFields{1001, 1004, 1007, 1025, 1028, 1032, 1035, 1038, 1056, 1059,
                                              1063, 1064, 1088, 1089, 1094, 1095, 1100, 1101, 1110, 1113};
constexpr std::array<int32_t, 20> kGivenFields{1002, 1005, 1008, 1026, 1029, 1033, 1036, 1039, 1057, 1060,
                                               1065, 1066, 1090, 1091, 1096, 1097, 1102, 1103, 1111, 1114};
constexpr std::array<int32_t, 55> kPsFields{
    1031, 1093, 1062, 1052, 1112, 1032, 1089, 1033, 1091, 1064, 1066, 1113, 1114, 1034,
    1099, 1035, 1095, 1036, 1097, 1053, 1037, 1105, 1101, 1103, 1116, 1055, 1056, 1057,
    1118, 1058, 1059, 1060, 1041, 1042, 1043, 1068, 1070, 1071, 1047, 1054, 1044, 1074,
    1076, 1045, 1083, 1087, 1046, 1081, 1085, 1040, 1048, 1049, 1050, 1051, 1078};

template <size_t N> bool IsOneOf(const std::array<int32_t, N>& ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool SuppliesLastTradedBroker(const Zentry::ServerConnection::COrdoSession* session)
{
    return session && (session->GetTradingDB().GetServerInfo().GetServerFlags() & 0x4) != 0;
}

bool HasTradedTodayExtremes(const Zentry::ServerConnection::COrdoSession* session)
{
    constexpr uint32_t kFirstVersion = 0x08020000;
    return session && session->GetTradingDB().GetServerVersion().word >= kFirstVersion;
}
}

void AddPriceSummaryFieldCaptions(CInterestFieldList& list, bool eitherOnly)
{
    for (const CPriceSummaryFieldRow& field : kPriceSummaryFields)
        list.Add(field.either, eitherOnly ? std::wstring(field.caption) : std::wstring(field.caption) + L"(Either)");
    if (eitherOnly)
        return;
    for (const CPriceSummaryFieldRow& field : kPriceSummaryFields)
        list.Add(field.bid, std::wstring(field.caption) + L"(Bid)");
    for (const CPriceSummaryFieldRow& field : kPriceSummaryFields)
        list.Add(field.ask, std::wstring(field.caption) + L"(Ask)");
}

void AddDealSummaryFieldCaptions(const Zentry::ServerConnection::COrdoSession* session, CInterestFieldList& list,
                                 bool eitherOnly)
{
    AddDealFields(list, {{L"Last Traded Price", 1000, 1031},
                         {L"Last Automatched Trade - Price", 1092, 1093},
                         {L"Last Traded Value", 1061, 1062},
                         {L"Last External Reference Price", 1030, 0},
                         {L"Official Close Price (External)", 1079, 0},
                         {L"Opening Auction Price", 1106, 0},
                         {L"Closing Auction Price", 1107, 0},
                         {L"Last Traded Price Today", 1021, 1052},
                         {L"Last Traded Synthetic Indicator", 1109, 1112}});
    if (!eitherOnly)
        AddDealFields(list, {{L"Last Traded Price - Paid", 1001, 1032},
                             {L"Last Automatched Trade - Price Paid", 1088, 1089},
                             {L"Last Traded Price - Given", 1002, 1033},
                             {L"Last Automatched Trade - Price Given", 1090, 1091},
                             {L"Last Traded Value - Paid", 1063, 1064},
                             {L"Last Traded Value - Given", 1065, 1066},
                             {L"Last Traded Synthetic Indicator - Paid", 1110, 1113},
                             {L"Last Traded Synthetic Indicator - Given", 1111, 1114}});
    AddDealFields(list, {{L"Last Traded Quantity", 1003, 1034}, {L"Last Automatched Trade - Quantity", 1098, 1099}});
    if (!eitherOnly)
        AddDealFields(list, {{L"Last Traded Quantity - Paid", 1004, 1035},
                             {L"Last Automatched Trade - Quantity Paid", 1094, 1095},
                             {L"Last Traded Quantity - Given", 1005, 1036},
                             {L"Last Automatched Trade - Quantity Given", 1096, 1097}});
    AddDealFields(list, {{L"Last Traded Quantity Today", 1022, 1053}, {L"Last Traded Time", 1006, 1037}});
    if (SuppliesLastTradedBroker(session))
        AddDealFields(list, {{L"Last Traded Broker", 1108, 0}});
    AddDealFields(list, {{L"Last Automatched Trade - Time", 1104, 1105}});
    if (!eitherOnly)
        AddDealFields(list, {{L"Last Automatched Trade - Time Paid", 1100, 1101},
                             {L"Last Automatched Trade - Time Given", 1102, 1103}});
    AddDealFields(list, {{L"Last Aggregated Traded Price", 1115, 1116},
                         {L"Last Aggregated Traded Price Today", 1024, 1055}});
    if (!eitherOnly)
        AddDealFields(list, {{L"Last Aggregated Traded Price - Paid", 1025, 1056},
                             {L"Last Aggregated Traded Price - Given", 1026, 1057}});
    AddDealFields(list, {{L"Last Aggregated Traded Quantity", 1117, 1118},
                         {L"Last Aggregated Traded Quantity Today", 1027, 1058}});
    if (!eitherOnly)
        AddDealFields(list, {{L"Last Aggregated Traded Quantity - Paid", 1028, 1059},
                             {L"Last Aggregated Traded Quantity - Given", 1029, 1060}});
    AddDealFields(list, {{L"Todays Opening", 1010, 1041},
                         {L"Market Movement", 1011, 1042},
                         {L"Market Movement Direction", 1012, 1043},
                         {L"Market Movement Today Relative to Reference Price", 1067, 1068},
                         {L"Market Movement % Today Relative to Reference Price", 1069, 1070},
                         {L"Market Movement Today Indicator Relative to Reference Price", 1072, 1071},
                         {L"Market Movement Picture Indicator", 1016, 1047},
                         {L"Market Movement Today Picture Indicator", 1023, 1054},
                         {L"Total Qty Traded Today", 1013, 1044},
                         {L"Total Trades Today", 1073, 1074},
                         {L"Total Value Traded Today", 1075, 1076}});
    if (!eitherOnly)
        AddDealFields(list, {{L"Total Buy Qty Traded Today", 1014, 1045},
                             {L"Total Buy Trades Today", 1082, 1083},
                             {L"Total Buy Value Traded Today", 1086, 1087},
                             {L"Total Sell Qty Traded Today", 1015, 1046},
                             {L"Total Sell Trades Today", 1080, 1081},
                             {L"Total Sell Value Traded Today", 1084, 1085}});
    AddDealFields(list, {{L"Previous Close", 1009, 1040}});
    if (HasTradedTodayExtremes(session))
        AddDealFields(list, {{L"Best Price Traded Today", 1017, 1048},
                             {L"Quantity For Best Price Traded Today", 1018, 1049},
                             {L"Worst Price Traded Today", 1019, 1050},
                             {L"Quantity For Worst Price Traded Today", 1020, 1051}});
    AddDealFields(list, {{L"VWAP Today", 1077, 1078}});
}

bool IsPriceSummaryField(int32_t fieldId) noexcept
{
    return fieldId >= 2000 && fieldId <= 2048;
}

bool IsDealSummaryField(int32_t fieldId) noexcept
{
    return fieldId >= 1000 && fieldId <= 1118;
}

int32_t GetPriceSummaryFieldSide(int32_t fieldId) noexcept
{
    for (const CPriceSummaryFieldRow& field : kPriceSummaryFields)
    {
        if (field.bid == fieldId)
            return 1;
        if (field.ask == fieldId)
            return 2;
    }
    return 3;
}

int32_t GetDealSummaryFieldSide(int32_t fieldId) noexcept
{
    if (IsOneOf(kPaidFields, fieldId))
        return 1;
    if (IsOneOf(kGivenFields, fieldId))
        return 2;
    return 3;
}

int32_t GetDealSummaryFieldKind(int32_t fieldId) noexcept
{
    return IsOneOf(kPsFields, fieldId) || fieldId == 1038 || fieldId == 1039 ? 2 : 1;
}

bool IsPriceSummaryQuantityTotal(int32_t fieldId) noexcept
{
    return (fieldId >= 2008 && fieldId <= 2011) || fieldId == 2040 || fieldId == 2042;
}

bool IsPriceSummaryValueTotal(int32_t fieldId) noexcept
{
    return (fieldId >= 2028 && fieldId <= 2031) || fieldId == 2041 || fieldId == 2043;
}

bool IsTradersBestField(int32_t fieldId) noexcept
{
    return fieldId == 2020 || fieldId == 2024 || fieldId == 2021 || fieldId == 2025;
}
