#include "ui/edits/PriceEdit.h"

#include "foundation/LocaleNumberBase.h"
#include "records/InstrumentPropertiesRecord.h"
#include "staticdata/properties/InstrumentPropertiesSource.h"
#include "ui/edits/DoubleEditWnd.h"
#include "ui/edits/TreasuryEditWnd.h"

std::unique_ptr<CNumEditWnd> CreatePriceEdit(const InstrumentProperties::CRecord& record)
{
    switch (record.PriceDisplayKind)
    {
    case 0:
    {
        auto edit = std::make_unique<CDoubleEditWnd>(0, record.PriceDisplayFormat.minDecimals,
                                                     record.PriceDisplayFormat.maxDecimals,
                                                     -CDoubleEdit::kDefaultBound, CDoubleEdit::kDefaultBound);
        edit->GetEdit().SetLocale(CreateLocaleNumberFormat(1));
        return edit;
    }
    case 1:
        return std::make_unique<CTreasuryEditWnd>(record.FirstPriceBounds[0].ToDouble(),
                                                  record.FirstPriceBounds[1].ToDouble());
    default:
        return nullptr;
    }
}

std::unique_ptr<CNumEditWnd> CreatePriceEditForLocator(IInstrumentPropertiesSource& properties,
                                                       const CInstLocator& locator)
{
    return CreatePriceEdit(properties.GetRecord(locator));
}
