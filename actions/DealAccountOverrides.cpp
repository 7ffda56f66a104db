#include "actions/DealAccountOverrides.h"

#include "records/BlobField.h"

bool CDealAccountOverrides::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteUInt32(m_initiatorFlags) &&
           blob.WriteUInt32(m_aggressorFlags) &&
           (!(m_initiatorFlags & AccountPresent) || blob.WriteInt32(m_initiatorAccount)) &&
           (!(m_aggressorFlags & AccountPresent) || blob.WriteInt32(m_aggressorAccount));
}

bool CDealAccountOverrides::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    CDealAccountOverrides read;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadUInt32(read.m_initiatorFlags) ||
        !blob.ReadUInt32(read.m_aggressorFlags) ||
        ((read.m_initiatorFlags & AccountPresent) && !blob.ReadInt32(read.m_initiatorAccount)) ||
        ((read.m_aggressorFlags & AccountPresent) && !blob.ReadInt32(read.m_aggressorAccount)))
        return false;
    *this = read;
    return true;
}

uint32_t CDealAccountOverrides::GetSerializedSize() const noexcept
{
    return 13 + ((m_initiatorFlags & AccountPresent) ? 4 : 0) + ((m_aggressorFlags & AccountPresent) ? 4 : 0);
}
