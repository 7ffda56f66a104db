#pragma once
// Checks of the fields of a hidden-quantity (iceberg) order against the
// instrument's properties of one server. Each returns true when the value
// passes; on failure it writes the user's message, worded with the
// instrument's own field names and its price or quantity format, into the
// text (left untouched on success). Window thread only.

#include "records/ZQRecord.h"

#include <cstdint>
#include <string>

class CClientTradingDB;
class CInstLocator;

// The price moved by the delta (down for the first side, up when second
// side is set) must stay within the instrument's price range. A hidden
// quantity of zero fails without a message; a price that is itself out of
// range passes.
bool CheckHiddenPriceWorsening(const CClientTradingDB& database, const CInstLocator& instrument, int32_t serverId,
                               const CZQRecord::CQuantity& hiddenQuantity, const CZQRecord::CPrice& price,
                               const CZQRecord::CPrice& hiddenPriceDelta, bool secondSide, std::wstring& message);
// The delta must be a whole number of price ticks; zero passes.
bool CheckHiddenPriceDeltaMultiple(const CClientTradingDB& database, const CInstLocator& instrument,
                                   int32_t serverId, const CZQRecord::CPrice& hiddenPriceDelta,
                                   std::wstring& message);
// The hidden quantity must be a whole, non-zero number of quantity
// increments.
bool CheckHiddenQuantityMultiple(const CClientTradingDB& database, const CInstLocator& instrument,
                                 int32_t serverId, const CZQRecord::CQuantity& hiddenQuantity,
                                 std::wstring& message);
