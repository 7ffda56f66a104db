#pragma once
// The attribute values a new price or order starts with: one entry per
// format of the instrument's price formats, each with its format's id and the
// format's default values for the sides asked for. (A default-constructed
// collection names format 1 twice: values made in it would not name the
// formats they belong to, and nothing keyed by the formats, the user's
// attribute defaults among them, would find them.)

#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "records/AttribValsCollection.h"

#include <cstdint>
#include <vector>

namespace PrcFmt
{
inline CAttribValsCollection MakeDefaultAttributeValues(const CDataTypeDefCollection& formats, uint8_t sideMask)
{
    CAttribValsCollection values(formats, false);
    formats.MakeDefaultValues(values, sideMask);
    return values;
}

// The replacement's values take the place of the values, format by format
// where the replacement names the same format with as many fields, and field
// by field: a field is replaced when replaces(its definition, possibly null)
// says so. The other formats and fields keep their values.
template <typename Filter>
void ReplaceAttributeValues(const CDataTypeDefCollection& formats, CAttribValsCollection& values,
                            const CAttribValsCollection& replacement, Filter replaces)
{
    for (size_t e = 0; e < values.GetEntryCount() && e < replacement.GetEntryCount(); ++e)
    {
        CAttribValsCollection::CEntry& entry = values.GetEntry(e);
        const CAttribValsCollection::CEntry& source = replacement.GetEntry(e);
        if (source.formatId != entry.formatId || source.values.GetCount() != entry.values.GetCount())
            continue;
        const CDataTypeDefContainer* format = e < formats.GetFormatCount() ? &formats.GetFormat(e) : nullptr;
        CAttribValueList merged = source.values;
        for (size_t i = 0; i < merged.GetCount(); ++i)
        {
            if (replaces(format ? format->GetDefinition(i) : nullptr))
                continue;
            // This field keeps its own values.
            merged.ClearSlot(i);
            std::vector<uint8_t> sides;
            entry.values.GetSlotSides(i, sides);
            for (const uint8_t side : sides)
                if (const CDataField* value = entry.values.GetValue(i, side))
                    merged.GetWritableValue(i, side) = *value;
        }
        entry.values.Swap(merged);
    }
}
}
