#include "staticdata/SequenceItem.h"

#include "records/BlobField.h"

using namespace Instruments;

bool CSequenceItem::SetWeight(int32_t numerator, int32_t denominator) noexcept
{
    return MakeRatio(numerator, denominator, m_weight);
}

uint32_t CSequenceItem::GetSerializedSize(const CBlobField& blob) const
{
    return 29 + 4 * kBlobSystemTimeSize + blob.GetStringSize(m_name) + m_tenors.GetSerializedSize();
}

bool CSequenceItem::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteUInt32(m_tag) && blob.WriteUInt32(m_itemId) &&
           blob.WriteUInt32(m_position) && blob.WriteStdString(m_name) && blob.WriteFlags32(m_flags) &&
           blob.WriteSystemTime(m_tradingStart) && blob.WriteSystemTime(m_tradingEnd) &&
           blob.WriteSystemTime(m_periodStart) && blob.WriteSystemTime(m_periodEnd) && WriteRatio(blob, m_weight) &&
           m_tenors.Write(blob);
}

bool CSequenceItem::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version >= kOldestVersion && blob.ReadUInt32(m_tag) &&
           blob.ReadUInt32(m_itemId) && blob.ReadUInt32(m_position) && blob.ReadStdString(m_name) &&
           blob.ReadFlags32(m_flags) && blob.ReadSystemTime(m_tradingStart) && blob.ReadSystemTime(m_tradingEnd) &&
           blob.ReadSystemTime(m_periodStart) && blob.ReadSystemTime(m_periodEnd) && ReadRatio(blob, m_weight) &&
           (version < 4 || m_tenors.Read(blob));
}
