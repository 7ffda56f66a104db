#include "staticdata/SequenceUserDefined.h"

#include "records/BlobField.h"

std::unique_ptr<CSequence> CSequenceUserDefined::Clone() const
{
    return std::make_unique<CSequenceUserDefined>(*this);
}

std::wstring CSequenceUserDefined::GetItemName(uint32_t itemId) const
{
    const CSequenceItem* item = GetItems().FindItem(itemId);
    return item ? item->GetName() : std::wstring();
}

uint32_t CSequenceUserDefined::GetSerializedSize(const CBlobField& blob) const
{
    return 5 + CSequence::GetSerializedSize(blob);
}

bool CSequenceUserDefined::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && CSequence::Write(blob);
}

bool CSequenceUserDefined::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version != 0 && CSequence::Read(blob);
}
