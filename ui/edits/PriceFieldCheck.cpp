#include "ui/edits/PriceFieldCheck.h"

#include "foundation/DiscriminatedRational.h"
#include "staticdata/properties/InstrumentPropertiesSource.h"
#include "ui/edits/NumEdit.h"

bool PriceFieldCheck::IsValid(const platform::IEditControl& window, const CNumEdit& edit) const
{
    IInstrumentPropertiesSource* source = properties.Get();
    if (window.GetText().empty() || !source || (kind != OrderPrice && kind != DealPrice))
        return false;
    const double value = edit.GetValue();
    InstrumentProperties::CPrice price;
    try
    {
        price = Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(value, 7);
    }
    catch (const Quintrel_Numeric::XRationalOverflow&)
    {
        return false; // no price of 64 bits: off every grid
    }
    const InstrumentProperties::CRecord& record = source->GetRecord(locator);
    const CPriceStepping& stepping = kind == OrderPrice ? record.PriceStepping : record.SecondPriceStepping;
    constexpr double kTolerance = 1e-7;
    return stepping.CheckPrice(price, nullptr) && value >= record.FirstPriceBounds[0].ToDouble() - kTolerance &&
           value <= record.FirstPriceBounds[1].ToDouble() + kTolerance;
}
