#include "records/DealRecordAnnotations.h"

#include "records/BlobArchive.h"
#include "records/DealRecordMemberTypes.h"

#include <limits>

namespace DealRecordAnnotations
{
void CSerializer::Serialize(CDealRecordAnnotationsMetadata& member, CBlobArchive& archive) const
{
    SerializeNotes(member.Value, archive);
}

void CSerializer::Serialize(const CDealRecordAnnotationsMetadata& member, CBlobArchive& archive) const
{
    SerializeNotes(member.Value, archive);
}

void SerializeNotes(CDealNotes& notes, CBlobArchive& archive)
{
    if (!archive.IsReading())
    {
        SerializeNotes(static_cast<const CDealNotes&>(notes), archive);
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
        if (!notes.try_emplace(std::move(key), std::move(text)).second)
            CBlobArchive::ThrowBadBlob();
    }
}

void SerializeNotes(const CDealNotes& notes, CBlobArchive& archive)
{
    if (notes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        CBlobArchive::ThrowBadBlob();
    archive.Offer(static_cast<int32_t>(notes.size()));
    for (const auto& [key, text] : notes)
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
