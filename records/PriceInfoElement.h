#pragma once
// The "PRICEINFO" log element that describes a price record inside the log
// elements of the price actions.

#include "foundation/XMLDataFormat.h"

#include <memory>

class CZQRecord;
class CIDAndLocatorResolutionDB;

// Children "INSTRUCTEDBY" (broker, company, owner, account when the record
// has one, acting user) and "INSTRUMENT"; then the attributes "Type",
// "ExpiryTime" (good-for-day and good-till-date orders), "State", "BidAsk",
// "PriceValue", "ActivationPrice" (when the record has one), "Quantity",
// "AllOrNone", "HiddenQuantity", "HiddenPriceDelta", "EngineID",
// "SystemRank"; last the attribute values. Prices are shown as the user sees
// them (a bid's sign reversal undone) and formatted by the resolver.
std::unique_ptr<CXMLDataFormat::CXMLTag> WritePriceInfo(const CZQRecord& record,
                                                        const CIDAndLocatorResolutionDB& resolver);
