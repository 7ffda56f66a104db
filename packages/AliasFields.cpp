#include "packages/AliasFields.h"

namespace
{
constexpr const wchar_t* kUnknownAlias = L"<Unknown Alias>";

constexpr const wchar_t* kNames[kAliasFieldCount] = {
    L"Bid",
    L"Ask",
    L"Buy",
    L"Sell",
    L"Instrument Name",
    L"Instrument Full Name",
    L"Trader Company Code",
    L"Trader Company Name",
    L"Trader Company Code and Name",
    L"Broker Company Code",
    L"Broker Company Name",
    L"Broker Company Code and Name",
    L"Side",
    L"Price Value",
    L"Quantity",
    L"All or None",
    L"Quantity and All or None",
    L"Price Owner",
    L"Price Owner Details",
    L"Price Modifier",
    L"Price Modifier Details",
    L"Last Update",
    L"Price Status",
    L"Last Traded Price Value",
    L"Last Traded Quantity",
    L"Last Traded Datetime",
    L"Best Bid",
    L"Best Ask",
    L"Order",
    L"Join the Market",
    L"Hidden Quantity",
    L"Hidden Quantity Price Delta",
    L"Clearing Pending",
    L"Clearing Granted",
    L"Clearing Refused",
    L"Good Till Cancelled",
    L"Fill Or Kill",
    L"Fill And Kill",
    L"Good For Day",
    L"Good Till Date",
    L"Expiry Time",
    L"Expiry Type",
    L"GTC",
    L"FOK",
    L"FAK",
    L"GFD",
    L"GTD",
    L"Position Limit",
    L"Position",
    L"Long",
    L"Short",
    L"Net",
    L"Bid / Spread",
    L"Instrument Code",
    L"First Sequence",
    L"Second Sequence",
    L"Sequences",
    L"First Tenor Name",
    L"Second Tenor Name",
    L"Instrument Tenor Name",
    L"Instrument Name And Tenor",
    L"Price Value: LSDs Partial",
    L"Price Value: MSDs Partial",
    L"Product Description",
    L"Not Available",
    L"Aggregated Quantity",
    L"Market Order",
    L"Broker Company",
    L"Broker Name",
    L"Trader Company",
    L"Trader Name",
    L"Trading Account",
    L"Settlement Price",
    L"Quantity and Hidden Qty Indicator",
    L"Quantity and Indicators",
    L"Match the Market",
    L"Cumulative Quantity",
    L"Execution",
    L"Initiator",
    L"Aggressor",
    L"Not Cleared",
    L"Current Session Only",
};
}

const wchar_t* AliasFieldName(int32_t field) noexcept
{
    return field >= 0 && field < kAliasFieldCount ? kNames[field] : kUnknownAlias;
}

const wchar_t* AliasFieldDefaultText(int32_t field) noexcept
{
    switch (field)
    {
    case 5:
    case 59:
    case 60:
        return L"Instrument";
    case 6:
    case 8:
        return L"Trader Company";
    case 9:
    case 11:
        return L"Broker Company";
    case 13:
        return L"Price";
    case 16:
    case 73:
    case 74:
        return L"Quantity";
    case 31:
        return L"Hidden Qty Delta";
    case 32:
        return L"Pending";
    case 33:
        return L"Cleared";
    case 34:
        return L"Refused";
    case 40:
        return L"Expiry";
    case 57:
        return L"First Tenor";
    case 58:
        return L"Second Tenor";
    case 64:
        return L"";
    default:
        return AliasFieldName(field);
    }
}

int32_t AliasFieldForSide(int32_t side) noexcept
{
    switch (side)
    {
    case 1:
        return 0;
    case 2:
        return 1;
    default:
        return 12;
    }
}
