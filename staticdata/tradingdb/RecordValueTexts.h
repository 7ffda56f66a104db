#pragma once

#include <string>

#include "records/ZQRecord.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

// A price record's price and quantity as the trading database shows them for
// the instrument, without grouping: the texts of list cells and price tips.
inline std::wstring RecordPriceText(const CClientTradingDB& database, const CInstLocator& locator,
                                    const CZQRecord::CPrice& price)
{
    std::wstring text;
    database.FormatPrice(locator, price, text, 0);
    return text;
}

inline std::wstring RecordQuantityText(const CClientTradingDB& database, const CInstLocator& locator,
                                       const CZQRecord::CQuantity& quantity)
{
    std::wstring text;
    database.FormatQuantity(locator, quantity.numerator(), quantity.denominator(), text, false);
    return text;
}
