#include "records/DealPriceReference.h"

#include "records/BlobField.h"

bool CDealPriceReference::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteUInt8(static_cast<uint8_t>(Kind)) &&
           blob.WriteInt32(ReferenceValue) && Locator.Write(blob);
}

bool CDealPriceReference::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint8_t kind = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version < kVersion || !blob.ReadUInt8(kind) ||
        !blob.ReadInt32(ReferenceValue) || !Locator.Read(blob))
        return false;
    Kind = kind;
    return true;
}
