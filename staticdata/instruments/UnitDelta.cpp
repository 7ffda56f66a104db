#include "staticdata/instruments/UnitDelta.h"

#include "records/BlobField.h"

void CUnitDelta::SetCode(std::wstring code)
{
    m_code = std::move(code);
    m_changes |= ChangedCode;
}

void CUnitDelta::SetName(std::wstring name)
{
    m_name = std::move(name);
    m_changes |= ChangedName;
}

uint32_t CUnitDelta::GetSerializedSize(const CBlobField& blob) const
{
    return 16 + ((m_changes & ChangedCode) ? blob.GetStringSize(m_code) : 0) +
           ((m_changes & ChangedName) ? blob.GetStringSize(m_name) : 0);
}

bool CUnitDelta::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kFormat) && blob.WriteInt32(m_unitId) && blob.WriteUInt8(m_version) &&
           blob.WriteInt32(m_unitType) && blob.WriteInt16(static_cast<int16_t>(m_changes)) &&
           (!(m_changes & ChangedCode) || blob.WriteStdString(m_code)) &&
           (!(m_changes & ChangedName) || blob.WriteStdString(m_name));
}

bool CUnitDelta::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t format = 0;
    int16_t changes = 0;
    if (!section.IsValid() || !blob.ReadUInt8(format) || format == 0 || !blob.ReadInt32(m_unitId) ||
        !blob.ReadUInt8(m_version) || !blob.ReadInt32(m_unitType) || !blob.ReadInt16(changes))
        return false;
    m_changes = static_cast<uint16_t>(changes) & (ChangedCode | ChangedName);
    return (!(m_changes & ChangedCode) || blob.ReadStdString(m_code)) &&
           (!(m_changes & ChangedName) || blob.ReadStdString(m_name));
}
