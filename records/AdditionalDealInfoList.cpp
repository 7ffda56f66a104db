#include "records/AdditionalDealInfoList.h"

#include "records/AttribValsCollection.h"
#include "records/BlobField.h"

namespace
{
// The least an entry takes: index, side and a value's type byte.
constexpr uint32_t kSmallestEntry = 6;
}

bool CAdditionalDealInfoList::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !blob.WriteUInt32(static_cast<uint32_t>(size())))
        return false;
    for (const CAdditionalDealInfoEntry& entry : *this)
        if (!blob.WriteUInt32(entry.attributeIndex) || !blob.WriteUInt8(entry.side) || !entry.value.Write(blob))
            return false;
    return true;
}

bool CAdditionalDealInfoList::Read(CBlobField& blob)
{
    clear();
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint32_t count = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadUInt32(count) ||
        count > blob.GetRemaining() / kSmallestEntry)
        return false;
    std::vector<CAdditionalDealInfoEntry> entries(count);
    for (CAdditionalDealInfoEntry& entry : entries)
        if (!blob.ReadUInt32(entry.attributeIndex) || !blob.ReadUInt8(entry.side) || !entry.value.Read(blob))
            return false;
    assign(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    return true;
}

uint32_t CAdditionalDealInfoList::GetSerializedSize() const noexcept
{
    uint32_t size = 9;
    for (const CAdditionalDealInfoEntry& entry : *this)
        size += 5 + entry.value.GetSerialisedSize();
    return size;
}

void CAdditionalDealInfoList::CopyInto(PrcFmt::CAttribValsCollection& values) const
{
    const size_t slots = values.GetSlotCount();
    for (const CAdditionalDealInfoEntry& entry : *this)
    {
        if (entry.attributeIndex >= slots)
            return;
        // The slot at that position over all entries, in order.
        size_t position = entry.attributeIndex;
        for (size_t e = 0; e < values.GetEntryCount(); ++e)
        {
            PrcFmt::CAttribValueList& list = values.GetEntry(e).values;
            if (position < list.GetCount())
            {
                list.GetWritableValue(position, entry.side) = entry.value;
                break;
            }
            position -= list.GetCount();
        }
    }
}
