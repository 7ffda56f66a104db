#pragma once
// How the deal chooser reads the quantities of a price: the step in which it
// may be dealt, the least and most that may be dealt, the instrument's
// minimum and the hidden quantity. The instrument-properties adaptor answers
// from the price's instrument properties; the implied-price engine's adaptor
// answers for implied prices from what their legs allow.

#include "records/ZQRecord.h"

class CClientInstrumentPropertiesDB;
namespace InstrumentProperties
{
class CRecord;
}

class CDealChooserPriceAdaptor
{
public:
    using CQuantity = CZQRecord::CQuantity;

    virtual ~CDealChooserPriceAdaptor() = default;
    virtual CQuantity GetQuantityStep(const CZQRecord& price) const = 0;
    virtual CQuantity GetMinimumDealQuantity(const CZQRecord& price) const = 0;
    virtual CQuantity GetMaximumDealQuantity(const CZQRecord& price) const = 0;
    virtual CQuantity GetMinimumQuantity(const CZQRecord& price) const = 0;
    virtual CQuantity GetHiddenQuantity(const CZQRecord& price) const = 0;
};

// Reads the properties record of the price's instrument from the tree of the
// server its broker company id names (the own server's otherwise).
class CPriceAdapt_InstProperties : public CDealChooserPriceAdaptor
{
public:
    explicit CPriceAdapt_InstProperties(CClientInstrumentPropertiesDB& properties) noexcept
        : m_properties(properties)
    {
    }

    CQuantity GetQuantityStep(const CZQRecord& price) const override;
    // The price's own quantity for an all-or-none price or instrument, else
    // the instrument's minimum.
    CQuantity GetMinimumDealQuantity(const CZQRecord& price) const override;
    CQuantity GetMaximumDealQuantity(const CZQRecord& price) const override { return price.GetQuantity(); }
    CQuantity GetMinimumQuantity(const CZQRecord& price) const override;
    CQuantity GetHiddenQuantity(const CZQRecord& price) const override { return price.GetHiddenQuantity(); }

protected:
    const InstrumentProperties::CRecord& PropertiesOf(const CZQRecord& price) const;

private:
    CClientInstrumentPropertiesDB& m_properties;
};

namespace DuviZode
{
class CPriceAdapt : public CPriceAdapt_InstProperties
{
public:
    using CPriceAdapt_InstProperties::CPriceAdapt_InstProperties;

    // An implied price's increment (as a rational with its decimals).
    CQuantity GetQuantityStep(const CZQRecord& price) const override;
    // An all-or-none price's own quantity; an implied price's minimum.
    CQuantity GetMinimumDealQuantity(const CZQRecord& price) const override;
    CQuantity GetMaximumDealQuantity(const CZQRecord& price) const override { return price.GetQuantity(); }
};
}
