#pragma once
// Reads of the older field-vector forms: consecutive CDataField values taken
// at a running index. A read succeeds only when the field at the index exists
// and has exactly the named type; it then stores the value and advances the
// index. A failed read changes neither the value nor the index.

#include "records/DataField.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct SYSTEMTIME;

namespace PrcFmt
{
bool TakeByteField(const CDataFieldVector& fields, size_t& index, uint8_t& value);
bool TakeInt32Field(const CDataFieldVector& fields, size_t& index, int32_t& value);
bool TakeUInt32Field(const CDataFieldVector& fields, size_t& index, uint32_t& value);
bool TakeHexWordField(const CDataFieldVector& fields, size_t& index, uint32_t& value);
bool TakeWordField(const CDataFieldVector& fields, size_t& index, uint16_t& value);
bool TakeBoolField(const CDataFieldVector& fields, size_t& index, bool& value);
bool TakeDoubleField(const CDataFieldVector& fields, size_t& index, double& value);
bool TakeStringField(const CDataFieldVector& fields, size_t& index, std::wstring& value);
bool TakeDateTimeField(const CDataFieldVector& fields, size_t& index, SYSTEMTIME& value);

// Fields left from the index on (0 past the end).
inline size_t FieldsLeft(const CDataFieldVector& fields, size_t index) noexcept
{
    return index < fields.size() ? fields.size() - index : 0;
}

}
