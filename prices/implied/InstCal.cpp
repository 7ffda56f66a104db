#include "prices/implied/InstCal.h"

#include "prices/implied/CalsClient.h"
#include "records/SystemCalRecord.h"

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

bool BuiltOn(const CSystemCalRecord& record, const CZQRecord& price)
{
    const CPriceLocator& locator = price.GetPriceLocator();
    if (CCalculatedZqRecord::AsImplied(price))
    {
        for (const CCalculatedZqRecord::CConstituent* entry : record.GetImpliedConstituents())
            if (entry->GetPriceLocator() == locator)
                return true;
        return false;
    }
    for (const CCalculatedZqRecord::CConstituent* entry : record.GetPlainConstituents())
        if (entry->GetPriceLocator() == locator && entry->GetRecord() && entry->GetRecord()->IsExactCopyOf(price))
            return true;
    return false;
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
