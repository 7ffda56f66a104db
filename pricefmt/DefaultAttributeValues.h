#pragma once
// The attribute values a new price or order starts with: one entry per
// format of the instrument's price formats, each with its format's id and the
// format's default values for the sides asked for. (A default-constructed
// collection names format 1 twice: values made in it would not name the
// formats they belong to, and nothing keyed by the formats, the user's
// attribute defaults among them, would find them.)

#include "pricefmt/DataTypeDefCollection.h"
#include "records/AttribValsCollection.h"

#include <cstdint>

namespace PrcFmt
{
inline CAttribValsCollection MakeDefaultAttributeValues(const CDataTypeDefCollection& formats, uint8_t sideMask)
{
    CAttribValsCollection values(formats, false);
    formats.MakeDefaultValues(values, sideMask);
    return values;
}
}
