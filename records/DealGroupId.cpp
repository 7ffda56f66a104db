#include "records/DealGroupId.h"

#include "records/BlobArchive.h"
#include "records/DealRecordMemberTypes.h"

namespace DealGroupId
{
void CSerializer::Serialize(CDealGroupIdMetadata& member, CBlobArchive& archive) const
{
    uint32_t value = member.Value.Get();
    archive.Transfer(value);
    member.Value.Set(value);
}

void CSerializer::Serialize(const CDealGroupIdMetadata& member, CBlobArchive& archive) const
{
    archive.Offer(member.Value.Get());
}
}

void RegisterDealGroupId()
{
    GetDealRecordFactoryBuilder().RegisterMember<DealGroupId::CDealGroupIdMetadata>(DealRecordMemberTypes::GroupId,
                                                                                    DynamicStructures::Mandatory);
}
