#include "prices/implied/InstCal.h"

#include "prices/implied/CalsClient.h"
#include "records/SystemCalRecord.h"

#include <typeinfo>

namespace DuviZode
{
bool IsPublished(const CSystemCalRecord* record) noexcept
{
    return record && !record->GetConstituents().empty();
}

void WithdrawRecord(CCalsClient& client, CSystemCalRecord* record)
{
    if (!IsPublished(record))
        return;
    client.DeletePrice(record->GetPriceLocator(), record->GetInstLocator(), record->GetSide());
    record->Reset();
}

void PublishRecord(CCalsClient& client, CSystemCalRecord& record)
{
    CPriceLocator price;
    client.NewPriceLocator(record.GetInstLocator(), price);
    record.SetPriceLocator(price);
    client.InsertPrice(record);
}

namespace
{
// Whether the record has a constituent of the price's order and kind; for a
// price that is not implied, one holding a copy (an exact one when asked).
bool HoldsLeg(const CSystemCalRecord& record, const CZQRecord& price, bool exactCopy)
{
    const CPriceLocator& locator = price.GetPriceLocator();
    const bool implied = CCalculatedZqRecord::AsImplied(price) != nullptr;
    // Only a price of the plain record class has exact copies.
    if (!implied && !exactCopy && typeid(price) != typeid(CZQRecord))
        return false;
    for (const CCalculatedZqRecord::CConstituent* entry :
         implied ? record.GetImpliedConstituents() : record.GetPlainConstituents())
        if (entry->GetPriceLocator() == locator &&
            (implied || (entry->GetRecord() && (!exactCopy || entry->GetRecord()->IsExactCopyOf(price)))))
            return true;
    return false;
}
}

bool BuiltOn(const CSystemCalRecord& record, const CZQRecord& price)
{
    return HoldsLeg(record, price, true);
}

bool HasLegOfOrder(const CSystemCalRecord& record, const CZQRecord& price)
{
    return HoldsLeg(record, price, false);
}

const InstrumentProperties::CRecord& GetLegProperties(CCalsClient& client, const CZQRecord& leg,
                                                      const InstrumentProperties::CRecord& own)
{
    if (leg.HasPresence(ZQP_BROKER_COMPANY_ID) && !CCalculatedZqRecord::AsImplied(leg))
        if (const InstrumentProperties::CRecord* origin =
                client.GetOriginProperties(leg.GetInstLocator(), leg.GetBrokerCompanyId()))
            return *origin;
    return own;
}
}
