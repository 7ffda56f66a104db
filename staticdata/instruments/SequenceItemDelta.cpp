#include "staticdata/instruments/SequenceItemDelta.h"

#include "records/BlobField.h"

using namespace Instruments;

CSequenceItemDelta::CSequenceItemDelta() : m_tenors(std::make_unique<CTenorSetDelta>()) {}

CSequenceItemDelta::CSequenceItemDelta(const CSequenceItemDelta& other)
    : m_changes(other.m_changes), m_position(other.m_position), m_name(other.m_name), m_flags(other.m_flags),
      m_tradingStart(other.m_tradingStart), m_tradingEnd(other.m_tradingEnd), m_periodStart(other.m_periodStart),
      m_periodEnd(other.m_periodEnd), m_weight(other.m_weight), m_tenors(other.m_tenors->Clone()),
      m_itemId(other.m_itemId), m_tag(other.m_tag), m_version(other.m_version)
{
}

CSequenceItemDelta::~CSequenceItemDelta() = default;

void CSequenceItemDelta::SetPosition(uint32_t position) noexcept
{
    m_position = position;
    m_changes |= ChangedPosition;
}

void CSequenceItemDelta::SetName(std::wstring name)
{
    m_name = std::move(name);
    m_changes |= ChangedName;
}

void CSequenceItemDelta::SetFlags(uint32_t flags) noexcept
{
    m_flags = flags;
    m_changes |= ChangedFlags;
}

void CSequenceItemDelta::SetTradingStart(const CSystemTime& t) noexcept
{
    m_tradingStart = t;
    m_changes |= ChangedTradingStart;
}

void CSequenceItemDelta::SetTradingEnd(const CSystemTime& t) noexcept
{
    m_tradingEnd = t;
    m_changes |= ChangedTradingEnd;
}

void CSequenceItemDelta::SetPeriodStart(const CSystemTime& t) noexcept
{
    m_periodStart = t;
    m_changes |= ChangedPeriodStart;
}

void CSequenceItemDelta::SetPeriodEnd(const CSystemTime& t) noexcept
{
    m_periodEnd = t;
    m_changes |= ChangedPeriodEnd;
}

void CSequenceItemDelta::SetWeight(const CRatio32& weight) noexcept
{
    m_weight = weight;
    m_changes |= ChangedWeight;
}

void CSequenceItemDelta::SetTenors(std::unique_ptr<CTenorSetDelta> tenors)
{
    if (tenors)
        m_tenors = std::move(tenors);
}

uint32_t CSequenceItemDelta::GetSerializedSize(const CBlobField& blob) const
{
    uint32_t size = 16 + m_tenors->GetSerializedSize(blob);
    if (m_changes & ChangedPosition)
        size += 4;
    if (m_changes & ChangedName)
        size += blob.GetStringSize(m_name);
    if (m_changes & ChangedFlags)
        size += 4;
    for (const uint16_t bit : {ChangedTradingStart, ChangedTradingEnd, ChangedPeriodStart, ChangedPeriodEnd})
        if (m_changes & bit)
            size += kBlobSystemTimeSize;
    if (m_changes & ChangedWeight)
        size += 8;
    return size;
}

bool CSequenceItemDelta::Write(CBlobField& blob) const
{
    const auto has = [this](uint16_t bit) { return (m_changes & bit) != 0; };
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kFormat) && blob.WriteUInt8(static_cast<uint8_t>(m_version)) &&
           blob.WriteInt16(static_cast<int16_t>(m_changes)) && blob.WriteUInt32(m_tag) &&
           blob.WriteUInt32(m_itemId) && (!has(ChangedPosition) || blob.WriteUInt32(m_position)) &&
           (!has(ChangedName) || blob.WriteStdString(m_name)) && (!has(ChangedFlags) || blob.WriteFlags32(m_flags)) &&
           (!has(ChangedTradingStart) || blob.WriteSystemTime(m_tradingStart)) &&
           (!has(ChangedTradingEnd) || blob.WriteSystemTime(m_tradingEnd)) &&
           (!has(ChangedPeriodStart) || blob.WriteSystemTime(m_periodStart)) &&
           (!has(ChangedPeriodEnd) || blob.WriteSystemTime(m_periodEnd)) &&
           (!has(ChangedWeight) || WriteRatio(blob, m_weight)) && m_tenors->Write(blob);
}

bool CSequenceItemDelta::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t format = 0;
    uint8_t version = 0;
    int16_t changes = 0;
    if (!section.IsValid() || !blob.ReadUInt8(format) || format == 0 || !blob.ReadUInt8(version) ||
        !blob.ReadInt16(changes) || !blob.ReadUInt32(m_tag) || !blob.ReadUInt32(m_itemId))
        return false;
    m_version = version;
    m_changes = static_cast<uint16_t>(changes) & kChangeMask;
    const auto has = [this](uint16_t bit) { return (m_changes & bit) != 0; };
    return (!has(ChangedPosition) || blob.ReadUInt32(m_position)) && (!has(ChangedName) || blob.ReadStdString(m_name)) &&
           (!has(ChangedFlags) || blob.ReadFlags32(m_flags)) &&
           (!has(ChangedTradingStart) || blob.ReadSystemTime(m_tradingStart)) &&
           (!has(ChangedTradingEnd) || blob.ReadSystemTime(m_tradingEnd)) &&
           (!has(ChangedPeriodStart) || blob.ReadSystemTime(m_periodStart)) &&
           (!has(ChangedPeriodEnd) || blob.ReadSystemTime(m_periodEnd)) &&
           (!has(ChangedWeight) || ReadRatio(blob, m_weight)) && m_tenors->Read(blob);
}
