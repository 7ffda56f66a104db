#include "staticdata/instruments/InstTypeCombinationDelta.h"

CInstTypeCombinationDelta::CInstTypeCombinationDelta(const CInstTypeCombinationDelta& other)
    : CInstTypeBaseDelta(other), m_changes(other.m_changes), m_seriesOfSessionsId(other.m_seriesOfSessionsId),
      m_version(other.m_version)
{
    for (const auto& leg : other.m_legs)
        m_legs.push_back(leg ? std::make_unique<CInstDeviator>(*leg) : nullptr);
}

CInstTypeCombinationDelta::~CInstTypeCombinationDelta() = default;

std::unique_ptr<CInstTypeBaseDelta> CInstTypeCombinationDelta::Clone() const
{
    return std::make_unique<CInstTypeCombinationDelta>(*this);
}

void CInstTypeCombinationDelta::SetLegs(const Legs& legs)
{
    m_legs.clear();
    for (const auto& leg : legs)
        m_legs.push_back(std::make_unique<CInstDeviator>(*leg));
    m_changes |= ChangedLegs;
}

uint32_t CInstTypeCombinationDelta::GetSerializedSize(const CBlobField& blob) const
{
    uint32_t size = GetBaseSize(blob) + 8;
    if (m_changes & ChangedLegs)
    {
        size += 4;
        for (const auto& leg : m_legs)
            if (leg)
                size += leg->GetSerializedSize(blob);
    }
    if (m_changes & ChangedSeriesOfSessions)
        size += 4;
    return size;
}

bool CInstTypeCombinationDelta::Write(CBlobField& blob) const
{
    return WriteKind(blob, m_version, m_changes, [&] {
        if (m_changes & ChangedLegs)
        {
            if (m_legs.size() > INT32_MAX || !blob.WriteInt32(static_cast<int32_t>(m_legs.size())))
                return false;
            for (const auto& leg : m_legs)
                if (!leg || !leg->Write(blob))
                    return false;
        }
        return !(m_changes & ChangedSeriesOfSessions) || blob.WriteInt32(m_seriesOfSessionsId);
    });
}

bool CInstTypeCombinationDelta::Read(CBlobField& blob)
{
    return ReadKind(blob, m_version, m_changes, ChangedLegs | ChangedSeriesOfSessions, [&] {
        m_legs.clear();
        if (m_changes & ChangedLegs)
        {
            int32_t count = 0;
            if (!blob.ReadInt32(count) || count < 0)
                return false;
            for (int32_t i = 0; i < count; ++i)
            {
                auto leg = std::make_unique<CInstDeviator>();
                if (!leg->Read(blob))
                    return false;
                m_legs.push_back(std::move(leg));
            }
        }
        return !(m_changes & ChangedSeriesOfSessions) || blob.ReadInt32(m_seriesOfSessionsId);
    });
}
