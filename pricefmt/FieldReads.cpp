#include "pricefmt/FieldReads.h"

#include "platform/time/WinTime.h"

#include <cstring>

namespace PrcFmt
{
namespace
{
const CDataField* FieldAt(const CDataFieldVector& fields, size_t index, int32_t type)
{
    if (index >= fields.size() || fields[index].GetType() != type)
        return nullptr;
    return &fields[index];
}

template <typename T, typename Get>
bool Take(const CDataFieldVector& fields, size_t& index, int32_t type, T& value, Get get)
{
    const CDataField* field = FieldAt(fields, index, type);
    T read{};
    if (!field || !get(*field, read))
        return false;
    value = read;
    ++index;
    return true;
}
}

bool TakeByteField(const CDataFieldVector& fields, size_t& index, uint8_t& value)
{
    return Take(fields, index, DataFieldByte, value, [](const CDataField& f, uint8_t& v) { return f.GetByte(v); });
}

bool TakeInt32Field(const CDataFieldVector& fields, size_t& index, int32_t& value)
{
    return Take(fields, index, DataFieldInt32, value, [](const CDataField& f, int32_t& v) { return f.GetInt32(v); });
}

bool TakeUInt32Field(const CDataFieldVector& fields, size_t& index, uint32_t& value)
{
    return Take(fields, index, DataFieldUInt32, value,
                [](const CDataField& f, uint32_t& v) { return f.GetUInt32(v); });
}

bool TakeHexWordField(const CDataFieldVector& fields, size_t& index, uint32_t& value)
{
    return Take(fields, index, DataFieldHexWord, value,
                [](const CDataField& f, uint32_t& v) { return f.GetHexWord(v); });
}

bool TakeWordField(const CDataFieldVector& fields, size_t& index, uint16_t& value)
{
    return Take(fields, index, DataFieldReserved13, value, [](const CDataField& f, uint16_t& v) {
        if (f.GetSize() != sizeof v || !f.GetData())
            return false;
        std::memcpy(&v, f.GetData(), sizeof v);
        return true;
    });
}

bool TakeBoolField(const CDataFieldVector& fields, size_t& index, bool& value)
{
    return Take(fields, index, DataFieldBool, value, [](const CDataField& f, bool& v) { return f.GetBool(v); });
}

bool TakeDoubleField(const CDataFieldVector& fields, size_t& index, double& value)
{
    return Take(fields, index, DataFieldDouble, value, [](const CDataField& f, double& v) { return f.GetDouble(v); });
}

bool TakeStringField(const CDataFieldVector& fields, size_t& index, std::wstring& value)
{
    return Take(fields, index, DataFieldString, value,
                [](const CDataField& f, std::wstring& v) { return f.GetString(v); });
}

bool TakeDateTimeField(const CDataFieldVector& fields, size_t& index, SYSTEMTIME& value)
{
    return Take(fields, index, DataFieldSystemTime, value,
                [](const CDataField& f, SYSTEMTIME& v) { return f.GetSystemTime(v); });
}
}
