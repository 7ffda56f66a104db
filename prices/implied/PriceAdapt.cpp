#include "prices/implied/PriceAdapt.h"

#include "records/CalculatedZqRecord.h"
#include "records/InstrumentPropertiesRecord.h"
#include "staticdata/properties/ClientInstrumentPropertiesDB.h"

const InstrumentProperties::CRecord& CPriceAdapt_InstProperties::PropertiesOf(const CZQRecord& price) const
{
    return m_properties.GetTree(price.GetBrokerCompanyId()).GetRecord(price.GetInstLocator());
}

CPriceAdapt_InstProperties::CQuantity CPriceAdapt_InstProperties::GetQuantityStep(const CZQRecord& price) const
{
    return PropertiesOf(price).QuantityIncrement;
}

CPriceAdapt_InstProperties::CQuantity CPriceAdapt_InstProperties::GetMinimumDealQuantity(const CZQRecord& price) const
{
    const InstrumentProperties::CRecord& properties = PropertiesOf(price);
    if (price.IsAllOrNone() || properties.HasPropertyFlags(InstrumentProperties::Flags::FORCE_ALL_OR_NONE))
        return price.GetQuantity();
    return properties.MinQuantity;
}

CPriceAdapt_InstProperties::CQuantity CPriceAdapt_InstProperties::GetMinimumQuantity(const CZQRecord& price) const
{
    return PropertiesOf(price).MinQuantity;
}

namespace DuviZode
{
CPriceAdapt::CQuantity CPriceAdapt::GetQuantityStep(const CZQRecord& price) const
{
    if (const CCalculatedZqRecord* implied = CCalculatedZqRecord::AsImplied(price))
        return implied->GetQuantityIncrement().ToRational();
    return CPriceAdapt_InstProperties::GetQuantityStep(price);
}

CPriceAdapt::CQuantity CPriceAdapt::GetMinimumDealQuantity(const CZQRecord& price) const
{
    if (price.IsAllOrNone())
        return price.GetQuantity();
    if (const CCalculatedZqRecord* implied = CCalculatedZqRecord::AsImplied(price))
        return implied->GetMinimumQuantity();
    return CPriceAdapt_InstProperties::GetMinimumDealQuantity(price);
}
}
