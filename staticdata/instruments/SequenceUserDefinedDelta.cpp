#include "staticdata/instruments/SequenceUserDefinedDelta.h"

#include "records/BlobField.h"

std::unique_ptr<CSequenceDelta> CSequenceUserDefinedDelta::Clone() const
{
    return std::make_unique<CSequenceUserDefinedDelta>(*this);
}

uint32_t CSequenceUserDefinedDelta::GetSerializedSize(const CBlobField& blob) const
{
    return 6 + CSequenceDelta::GetSerializedSize(blob);
}

bool CSequenceUserDefinedDelta::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kFormat) &&
           blob.WriteUInt8(static_cast<uint8_t>(m_userDefinedVersion)) && CSequenceDelta::Write(blob);
}

bool CSequenceUserDefinedDelta::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t format = 0;
    uint8_t version = 0;
    if (!section.IsValid() || !blob.ReadUInt8(format) || format == 0 || !blob.ReadUInt8(version))
        return false;
    m_userDefinedVersion = version;
    return CSequenceDelta::Read(blob);
}
