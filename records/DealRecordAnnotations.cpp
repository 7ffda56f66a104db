#include "records/DealRecordAnnotations.h"

#include "records/BlobArchive.h"
#include "records/DealRecordMemberTypes.h"

#include <limits>

namespace DealRecordAnnotations
{
void CSerializer::Serialize(CDealRecordAnnotationsMetadata& member, CBlobArchive& archive) const
{
    if (!archive.IsReading())
    {
        Serialize(static_cast<const CDealRecordAnnotationsMetadata&>(member), archive);
        return;
    }
    int32_t count = 0;
    archive.Transfer(count);
    // Every entry consumes at least its two count words, so a count larger
    // than the bytes ends at the first string that is not there.
    for (int32_t i = 0; i < count; ++i)
    {
        std::wstring key;
        std::wstring text;
        archive.Transfer(key);
        archive.Transfer(text);
        if (!member.Value.try_emplace(std::move(key), std::move(text)).second)
            CBlobArchive::ThrowBadBlob();
    }
}

void CSerializer::Serialize(const CDealRecordAnnotationsMetadata& member, CBlobArchive& archive) const
{
    if (member.Value.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        CBlobArchive::ThrowBadBlob();
    archive.Offer(static_cast<int32_t>(member.Value.size()));
    for (const auto& [key, text] : member.Value)
    {
        archive.Offer(key);
        archive.Offer(text);
    }
}
}

void RegisterDealRecordAnnotations()
{
    GetDealRecordFactoryBuilder().RegisterMember<DealRecordAnnotations::CDealRecordAnnotationsMetadata>(
        DealRecordMemberTypes::Annotations, DynamicStructures::Mandatory);
}
