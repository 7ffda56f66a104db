#include "trading/priceentry/PriceStateColour.h"

#include "records/ZQRecord.h"
#include "settings/PriceColourKey.h"
#include "settings/PriceColourSettings.h"

uint32_t PriceStateTextColour(const CPriceColourSettings& colours, uint32_t state)
{
    uint32_t status = PriceColourKey::Firm;
    uint32_t condition = PriceColourKey::NonTradable;
    switch (state)
    {
    case ZQS_INDICATIVE: status = PriceColourKey::Indicative; break;
    case ZQS_REFERENCE: status = PriceColourKey::Reference; break;
    case ZQS_WITHHELD: status = PriceColourKey::Withheld; break;
    case ZQS_STOP_ORDER: status = PriceColourKey::StopOrder; break;
    case ZQS_TAKE_PROFIT_ORDER: status = PriceColourKey::TakeProfit; break;
    default: condition = PriceColourKey::Tradable; break;
    }
    return colours.GetPriceColourEntry(PriceColourKey(status, condition)).GetTextColour();
}
