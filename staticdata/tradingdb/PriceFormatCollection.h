#pragma once
// The price-format collection that attribute values name: their term and
// primary formats taken from the trading database's price formats.

#include "pricefmt/DataTypeDefCollection.h"
#include "staticdata/instruments/PriceFormatContainerDelta.h"

namespace PrcFmt
{
class CAttribValsCollection;
}

// False, the collection untouched, when the values have fewer than two
// entries or the database lacks either format.
bool MakePriceFormatCollection(const PrcFmt::CAttribValsCollection& values, const CPriceFormatMap& formats,
                               PrcFmt::CDataTypeDefCollection& collection);
