#include "staticdata/instruments/InstTypeAtomicDelta.h"

std::unique_ptr<CInstTypeBaseDelta> CInstTypeAtomicDelta::Clone() const
{
    return std::make_unique<CInstTypeAtomicDelta>(*this);
}

uint32_t CInstTypeAtomicDelta::GetSerializedSize(const CBlobField& blob) const
{
    return GetBaseSize(blob) + 8 + ((m_changes & ChangedSeriesOfSessions) ? 4 : 0);
}

bool CInstTypeAtomicDelta::Write(CBlobField& blob) const
{
    return WriteKind(blob, m_version, m_changes, [&] {
        return !(m_changes & ChangedSeriesOfSessions) || blob.WriteInt32(m_seriesOfSessionsId);
    });
}

bool CInstTypeAtomicDelta::Read(CBlobField& blob)
{
    return ReadKind(blob, m_version, m_changes, ChangedSeriesOfSessions, [&] {
        return !(m_changes & ChangedSeriesOfSessions) || blob.ReadInt32(m_seriesOfSessionsId);
    });
}
