#pragma once
// Turns a member serializer MS (Serialize of a changeable member and of an
// unchangeable one, over an archive) into the two handlers a dynamic
// serializer keeps for one member: the read-or-write handler reads, writes or
// measures the member by the archive's pass; the write handler writes or
// measures it and throws CBlobArchive::XConstError in the reading pass. Both
// return 1 so that the walk goes on; the handlers' argument is the archive.

#include "records/BlobArchive.h"
#include "records/OperationTable.h"

template <typename MS> class CMemberSerializer
{
public:
    template <typename M>
    static uint32_t ReadOrWrite(DynamicStructures::MemberNumber, DynamicStructures::CMember& member, void* argument)
    {
        MS().Serialize(static_cast<M&>(member), *static_cast<CBlobArchive*>(argument));
        return DynamicStructures::kContinueWalk;
    }

    template <typename M>
    static uint32_t Write(DynamicStructures::MemberNumber, DynamicStructures::CMember& member, void* argument)
    {
        CBlobArchive& archive = *static_cast<CBlobArchive*>(argument);
        if (archive.IsReading())
            throw CBlobArchive::XConstError();
        MS().Serialize(static_cast<const M&>(member), archive);
        return DynamicStructures::kContinueWalk;
    }
};
