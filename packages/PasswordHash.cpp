#include "packages/PasswordHash.h"

#include "records/BlobField.h"

bool CPasswordHash::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteByteVector(m_bytes);
}

bool CPasswordHash::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version != 0 && blob.ReadSizedBytes(m_bytes);
}
