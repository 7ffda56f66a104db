#include "staticdata/instruments/SequenceDelta.h"

#include "records/BlobField.h"

CSequenceDelta::CSequenceDelta(int32_t kind)
    : m_kind(kind), m_tenors(std::make_unique<CTenorListDelta>()),
      m_items(std::make_unique<CSequenceItemContainerDelta>())
{
}

CSequenceDelta::CSequenceDelta(const CSequenceDelta& other)
    : m_kind(other.m_kind), m_changes(other.m_changes), m_name(other.m_name), m_tenors(other.m_tenors->Clone()),
      m_items(other.m_items->Clone()), m_sequenceId(other.m_sequenceId), m_version(other.m_version)
{
}

CSequenceDelta::~CSequenceDelta() = default;

void CSequenceDelta::SetName(std::wstring name)
{
    m_name = std::move(name);
    m_changes |= ChangedName;
}

void CSequenceDelta::SetTenors(std::unique_ptr<CTenorListDelta> tenors)
{
    if (tenors)
        m_tenors = std::move(tenors);
}

void CSequenceDelta::SetItems(std::unique_ptr<CSequenceItemContainerDelta> items)
{
    if (items)
        m_items = std::move(items);
}

uint32_t CSequenceDelta::GetSerializedSize(const CBlobField& blob) const
{
    return 12 + ((m_changes & ChangedName) ? blob.GetStringSize(m_name) : 0) + m_tenors->GetSerializedSize(blob) +
           m_items->GetSerializedSize(blob);
}

bool CSequenceDelta::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kFormat) && blob.WriteUInt8(static_cast<uint8_t>(m_version)) &&
           blob.WriteUInt32(m_sequenceId) && blob.WriteInt16(static_cast<int16_t>(m_changes)) &&
           (!(m_changes & ChangedName) || blob.WriteStdString(m_name)) && m_tenors->Write(blob) &&
           m_items->Write(blob);
}

bool CSequenceDelta::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t format = 0;
    uint8_t version = 0;
    int16_t changes = 0;
    if (!section.IsValid() || !blob.ReadUInt8(format) || format == 0 || !blob.ReadUInt8(version) ||
        !blob.ReadUInt32(m_sequenceId) || !blob.ReadInt16(changes))
        return false;
    m_version = version;
    m_changes = static_cast<uint16_t>(changes) & ChangedName;
    return (!(m_changes & ChangedName) || blob.ReadStdString(m_name)) && m_tenors->Read(blob) && m_items->Read(blob);
}
