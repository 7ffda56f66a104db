#pragma once
// One instrument group's section as the instrument collection reads it: the
// group id, no parent, the name "G", the GUID whose first word is given, and
// the member instrument ids; a name, the group's second value (its price
// format id, -1 for none), a parent and the GUID's second word may be given.

#include <cstdint>
#include <initializer_list>

#include "platform/text/Guid.h"
#include "records/BlobField.h"

namespace testsupport
{
inline void WriteInstrumentGroup(CBlobField& blob, int32_t id, uint32_t guidFirst, std::initializer_list<int32_t> members,
                                 const wchar_t* name = L"G", int32_t value = -1, int32_t parent = -1,
                                 uint16_t guidSecond = 0)
{
    CBlobField::CWritableBloblet section(blob);
    blob.WriteUInt8(1);
    blob.WriteInt32(id);
    blob.WriteInt32(parent);
    blob.WriteStdString(name);
    blob.WriteUInt32(0);
    blob.WriteInt32(value);
    blob.WriteInt32(0);
    GUID guid{};
    guid.Data1 = guidFirst;
    blob.WriteUInt32(guid.Data1);
    blob.WriteInt16(static_cast<int16_t>(guidSecond));
    blob.WriteInt16(0);
    blob.WriteSizedBytes(guid.Data4, 8);
    blob.WriteInt32(static_cast<int32_t>(members.size()));
    for (int32_t member : members)
        blob.WriteInt32(member);
}
}
