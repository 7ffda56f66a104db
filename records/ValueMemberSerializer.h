#pragma once
// The member serializer of a dynamic member kind whose whole value is its
// field Value: the archive's transfer of that value. The changeable form
// reads, writes or measures by the archive's pass (a blob failure throws
// CBlobArchive::XBadBlob); the unchangeable form writes or measures and
// throws CBlobArchive::XConstError in the reading pass.

#include "records/BlobArchive.h"

template <typename Member> class CValueMemberSerializer
{
public:
    void Serialize(Member& member, CBlobArchive& archive) const { archive.Transfer(member.Value); }
    void Serialize(const Member& member, CBlobArchive& archive) const { archive.Offer(member.Value); }
};
