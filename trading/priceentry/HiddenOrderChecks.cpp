#include "trading/priceentry/HiddenOrderChecks.h"

#include "foundation/LocaleNumberBase.h"
#include "records/InstrumentPropertiesRecord.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/StepMultiple.h"

namespace
{
enum : int32_t
{
    kHiddenAliasPrice = 13,
    kHiddenAliasQuantity = 14,
    kHiddenAliasDelta = 31,
};

const InstrumentProperties::CRecord& HiddenCheckProperties(const CClientTradingDB& database,
                                                           const CInstLocator& instrument, int32_t serverId)
{
    return database.GetInstrumentProperties().GetTree(serverId).GetRecord(instrument);
}

std::wstring HiddenCheckPrice(const CClientTradingDB& database, const CInstLocator& instrument,
                              const CZQRecord::CPrice& price)
{
    std::wstring text;
    database.FormatPrice(instrument, price, text, 0);
    return text;
}
}

bool CheckHiddenPriceWorsening(const CClientTradingDB& database, const CInstLocator& instrument, int32_t serverId,
                               const CZQRecord::CQuantity& hiddenQuantity, const CZQRecord::CPrice& price,
                               const CZQRecord::CPrice& hiddenPriceDelta, bool secondSide, std::wstring& message)
{
    if (!hiddenQuantity)
        return false;
    const InstrumentProperties::CRecord& properties = HiddenCheckProperties(database, instrument, serverId);
    const CZQRecord::CPrice& minimum = properties.FirstPriceBounds[0];
    const CZQRecord::CPrice& maximum = properties.FirstPriceBounds[1];
    if (!Quintrel_Numeric::InRange(price, minimum, maximum))
        return true;
    bool inRange = false;
    try
    {
        const CZQRecord::CPrice worsened = secondSide ? price + hiddenPriceDelta : price - hiddenPriceDelta;
        inRange = Quintrel_Numeric::InRange(worsened, minimum, maximum);
    }
    catch (const Quintrel_Numeric::XRationalOverflow&)
    {
        // A worsened price beyond 64 bits lies beyond every range.
    }
    if (inRange)
        return true;
    const uint32_t id = instrument.GetInstrumentId();
    message = L"The " + database.GetAliasForInstrument(id, kHiddenAliasPrice) + L" after worsening by the specified " +
              database.GetAliasForInstrument(id, kHiddenAliasDelta) + L" must be between " +
              HiddenCheckPrice(database, instrument, minimum) + L" and " +
              HiddenCheckPrice(database, instrument, maximum);
    return false;
}

bool CheckHiddenPriceDeltaMultiple(const CClientTradingDB& database, const CInstLocator& instrument,
                                   int32_t serverId, const CZQRecord::CPrice& hiddenPriceDelta,
                                   std::wstring& message)
{
    const CZQRecord::CPrice& tick = HiddenCheckProperties(database, instrument, serverId).PriceTick;
    if (IsStepMultiple(hiddenPriceDelta, tick))
        return true;
    message = L"The " + database.GetAliasForInstrument(instrument.GetInstrumentId(), kHiddenAliasDelta) +
              L" must be a multiple of " + HiddenCheckPrice(database, instrument, tick);
    return false;
}

bool CheckHiddenQuantityMultiple(const CClientTradingDB& database, const CInstLocator& instrument,
                                 int32_t serverId, const CZQRecord::CQuantity& hiddenQuantity,
                                 std::wstring& message)
{
    const InstrumentProperties::CRecord& properties = HiddenCheckProperties(database, instrument, serverId);
    const CZQRecord::CQuantity& increment = properties.QuantityIncrement;
    if (hiddenQuantity && IsStepMultiple(hiddenQuantity, increment))
        return true;
    std::wstring step;
    GetUserNumberLocale().Format(increment.ToDouble(), properties.QuantityDisplayFormat.minDecimals,
                                 properties.QuantityDisplayFormat.maxDecimals, step, false);
    message = L"The Hidden " + database.GetAliasForInstrument(instrument.GetInstrumentId(), kHiddenAliasQuantity) +
              L" must be a multiple of " + step;
    return false;
}
