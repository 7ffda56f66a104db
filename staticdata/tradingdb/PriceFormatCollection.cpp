#include "staticdata/tradingdb/PriceFormatCollection.h"

#include "packages/PriceFormatRecord.h"
#include "records/AttribValsCollection.h"

bool MakePriceFormatCollection(const PrcFmt::CAttribValsCollection& values, const CPriceFormatMap& formats,
                               PrcFmt::CDataTypeDefCollection& collection)
{
    if (values.GetEntryCount() < 2)
        return false;
    const auto term = formats.find(values.GetEntry(0).formatId);
    const auto primary = formats.find(values.GetEntry(1).formatId);
    if (term == formats.end() || primary == formats.end() || !term->second || !primary->second)
        return false;
    collection = PrcFmt::CDataTypeDefCollection(term->second->GetDefinition(), primary->second->GetDefinition());
    return true;
}
