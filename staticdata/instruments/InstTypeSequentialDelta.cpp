#include "staticdata/instruments/InstTypeSequentialDelta.h"

CInstTypeSequentialDelta::CInstTypeSequentialDelta(const CInstTypeSequentialDelta& other)
    : CInstTypeBaseDelta(other), m_changes(other.m_changes), m_underlying(other.m_underlying),
      m_version(other.m_version)
{
    for (const auto& adaptor : other.m_adaptors)
        m_adaptors.push_back(adaptor ? std::make_unique<CSequenceAdaptor>(*adaptor) : nullptr);
}

CInstTypeSequentialDelta::~CInstTypeSequentialDelta() = default;

std::unique_ptr<CInstTypeBaseDelta> CInstTypeSequentialDelta::Clone() const
{
    return std::make_unique<CInstTypeSequentialDelta>(*this);
}

void CInstTypeSequentialDelta::SetUnderlying(const CInstDeviator& underlying)
{
    m_underlying = underlying;
    m_changes |= ChangedUnderlying;
}

void CInstTypeSequentialDelta::SetAdaptors(const Adaptors& adaptors)
{
    m_adaptors.clear();
    for (const auto& adaptor : adaptors)
        m_adaptors.push_back(std::make_unique<CSequenceAdaptor>(*adaptor));
    m_changes |= ChangedAdaptors;
}

uint32_t CInstTypeSequentialDelta::GetSerializedSize(const CBlobField& blob) const
{
    uint32_t size = GetBaseSize(blob) + 8;
    if (m_changes & ChangedUnderlying)
        size += m_underlying.GetSerializedSize(blob);
    if (m_changes & ChangedAdaptors)
    {
        size += 4;
        for (const auto& adaptor : m_adaptors)
            if (adaptor)
                size += adaptor->GetSerializedSize(blob);
    }
    return size;
}

bool CInstTypeSequentialDelta::Write(CBlobField& blob) const
{
    return WriteKind(blob, m_version, m_changes, [&] {
        if ((m_changes & ChangedUnderlying) && !m_underlying.Write(blob))
            return false;
        if (!(m_changes & ChangedAdaptors))
            return true;
        if (m_adaptors.size() > INT32_MAX || !blob.WriteInt32(static_cast<int32_t>(m_adaptors.size())))
            return false;
        for (const auto& adaptor : m_adaptors)
            if (!adaptor || !adaptor->Write(blob))
                return false;
        return true;
    });
}

bool CInstTypeSequentialDelta::Read(CBlobField& blob)
{
    return ReadKind(blob, m_version, m_changes, ChangedUnderlying | ChangedAdaptors, [&] {
        m_adaptors.clear();
        if ((m_changes & ChangedUnderlying) && !m_underlying.Read(blob))
            return false;
        if (!(m_changes & ChangedAdaptors))
            return true;
        int32_t count = 0;
        if (!blob.ReadInt32(count) || count < 0)
            return false;
        for (int32_t i = 0; i < count; ++i)
        {
            auto adaptor = std::make_unique<CSequenceAdaptor>();
            if (!adaptor->Read(blob))
                return false;
            m_adaptors.push_back(std::move(adaptor));
        }
        return true;
    });
}
