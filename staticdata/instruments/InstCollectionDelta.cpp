#include "staticdata/instruments/InstCollectionDelta.h"

#include "records/BlobField.h"

CInstCollectionDelta::CInstCollectionDelta()
    : m_units(std::make_unique<CUnitsDelta>()), m_sequences(std::make_unique<CSequencesDelta>()),
      m_instruments(std::make_unique<CInstrumentsDelta>())
{
}

CInstCollectionDelta::CInstCollectionDelta(const CInstCollectionDelta& other)
    : m_changes(other.m_changes), m_name(other.m_name), m_groups(other.m_groups), m_idCounters(other.m_idCounters),
      m_units(std::make_unique<CUnitsDelta>(*other.m_units)),
      m_sequences(std::make_unique<CSequencesDelta>(*other.m_sequences)),
      m_instruments(std::make_unique<CInstrumentsDelta>(*other.m_instruments)),
      m_collectionValue(other.m_collectionValue), m_version(other.m_version), m_baseRevision(other.m_baseRevision),
      m_newRevision(other.m_newRevision)
{
}

CInstCollectionDelta::~CInstCollectionDelta() = default;

void CInstCollectionDelta::SetName(std::wstring name)
{
    m_name = std::move(name);
    m_changes |= ChangedName;
}

void CInstCollectionDelta::SetGroups(const CInstGroupCollection& groups)
{
    m_groups = groups;
    m_changes |= ChangedGroups;
}

void CInstCollectionDelta::SetIdCounters(std::vector<uint8_t> bytes)
{
    m_idCounters = std::move(bytes);
    m_changes |= ChangedIdCounters;
}

void CInstCollectionDelta::SetUnits(std::unique_ptr<CUnitsDelta> units)
{
    if (units)
        m_units = std::move(units);
}

void CInstCollectionDelta::SetSequences(std::unique_ptr<CSequencesDelta> sequences)
{
    if (sequences)
        m_sequences = std::move(sequences);
}

void CInstCollectionDelta::SetInstruments(std::unique_ptr<CInstrumentsDelta> instruments)
{
    if (instruments)
        m_instruments = std::move(instruments);
}

uint32_t CInstCollectionDelta::GetSerializedSize(const CBlobField& blob) const
{
    uint32_t size = 44 + m_units->GetSerializedSize(blob) + m_sequences->GetSerializedSize(blob) +
                    m_instruments->GetSerializedSize(blob);
    if (m_changes & ChangedName)
        size += blob.GetStringSize(m_name);
    if (m_changes & ChangedGroups)
        size += m_groups.GetSerializedSize(blob);
    if (m_changes & ChangedIdCounters)
        size += GetSizedBytesSize(static_cast<uint32_t>(m_idCounters.size()));
    return size;
}

bool CInstCollectionDelta::Write(CBlobField& blob) const
{
    const uint16_t bits = m_changes & ~LegacyText;
    const auto has = [bits](uint16_t bit) { return (bits & bit) != 0; };
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kFormat) && blob.WriteUInt8(m_version) &&
           blob.WriteInt32(m_collectionValue) && blob.WriteGuid(m_baseRevision) && blob.WriteGuid(m_newRevision) &&
           blob.WriteInt16(static_cast<int16_t>(bits)) && (!has(ChangedName) || blob.WriteStdString(m_name)) &&
           (!has(ChangedGroups) || m_groups.Write(blob)) &&
           (!has(ChangedIdCounters) || (m_idCounters.size() <= UINT32_MAX && blob.WriteByteVector(m_idCounters))) &&
           m_units->Write(blob) && m_sequences->Write(blob) && m_instruments->Write(blob);
}

bool CInstCollectionDelta::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t format = 0;
    int16_t changes = 0;
    if (!section.IsValid() || !blob.ReadUInt8(format) || format == 0 || !blob.ReadUInt8(m_version) ||
        !blob.ReadInt32(m_collectionValue) || !blob.ReadGuid(m_baseRevision) || !blob.ReadGuid(m_newRevision) ||
        !blob.ReadInt16(changes))
        return false;
    m_changes = static_cast<uint16_t>(changes) & kChangeMask;
    const auto has = [this](uint16_t bit) { return (m_changes & bit) != 0; };
    std::wstring legacy;
    return (!has(ChangedName) || blob.ReadStdString(m_name)) && (!has(LegacyText) || blob.ReadStdString(legacy)) &&
           (!has(ChangedGroups) || m_groups.Read(blob)) &&
           (!has(ChangedIdCounters) || blob.ReadSizedBytes(m_idCounters)) && m_units->Read(blob) &&
           m_sequences->Read(blob) && m_instruments->Read(blob);
}
