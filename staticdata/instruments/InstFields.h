#pragma once
// Reading the typed data-field lists of static-data objects: each reader takes
// the field at the running index when it holds exactly the asked type, and
// then moves the index on; otherwise it answers false and leaves the index.

#include "records/DataField.h"

#include <cstddef>
#include <cstdint>

namespace Instruments
{
inline bool ReadFieldInt32(const CDataFieldVector& fields, size_t& index, int32_t& value)
{
    if (index >= fields.size() || fields[index].GetType() != DataFieldInt32 || !fields[index].GetInt32(value))
        return false;
    ++index;
    return true;
}

inline bool ReadFieldByte(const CDataFieldVector& fields, size_t& index, uint8_t& value)
{
    if (index >= fields.size() || fields[index].GetType() != DataFieldByte || !fields[index].GetByte(value))
        return false;
    ++index;
    return true;
}

inline bool ReadFieldHexWord(const CDataFieldVector& fields, size_t& index, uint32_t& value)
{
    if (index >= fields.size() || fields[index].GetType() != DataFieldHexWord || !fields[index].GetHexWord(value))
        return false;
    ++index;
    return true;
}

inline bool ReadFieldUInt32(const CDataFieldVector& fields, size_t& index, uint32_t& value)
{
    if (index >= fields.size() || fields[index].GetType() != DataFieldUInt32 || !fields[index].GetUInt32(value))
        return false;
    ++index;
    return true;
}
}
