#include "packages/DealsQueryRecord.h"

#include "records/BlobField.h"

namespace
{
CSystemTime Clamp(const CSystemTime& time) noexcept
{
    if (time < CDealsQueryRecord::kEarliestTime)
        return CDealsQueryRecord::kEarliestTime;
    if (time > CDealsQueryRecord::kLatestTime)
        return CDealsQueryRecord::kLatestTime;
    return time;
}

bool IsSelector(int32_t value) noexcept
{
    return value >= 0 && value <= 3;
}
}

const CSystemTime CDealsQueryRecord::kEarliestTime(1753, 1, 1, 1, 0, 0, 0, 0);
const CSystemTime CDealsQueryRecord::kLatestTime(9999, 12, 5, 31, 23, 59, 59, 997);

CSystemTime CDealsQueryRecord::GetFromTime() const noexcept
{
    return Clamp(m_fromTime);
}

CSystemTime CDealsQueryRecord::GetToTime() const noexcept
{
    return Clamp(m_toTime);
}

bool CDealsQueryRecord::operator==(const CDealsQueryRecord& other) const
{
    return m_dealLimit == other.m_dealLimit && GetFromTime() == other.GetFromTime() &&
           GetToTime() == other.GetToTime() && m_stateSelector == other.m_stateSelector &&
           m_useLastUpdateTime == other.m_useLastUpdateTime && m_secondFlag == other.m_secondFlag &&
           m_lowestDealId == other.m_lowestDealId && m_partyIds == other.m_partyIds &&
           m_dealSide == other.m_dealSide && m_instruments == other.m_instruments &&
           m_sideTraderId == other.m_sideTraderId && m_sideCompanyId == other.m_sideCompanyId &&
           m_sideBrokerId == other.m_sideBrokerId && m_partySide == other.m_partySide;
}

uint32_t CDealsQueryRecord::GetSerialisedSize() const noexcept
{
    return 5 + kFixedSize + static_cast<uint32_t>(m_instruments.size()) * CInstLocator::GetSerializedSize();
}

bool CDealsQueryRecord::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !blob.WriteUInt32(m_dealLimit) ||
        !blob.WriteSystemTime(m_fromTime) || !blob.WriteSystemTime(m_toTime) || !blob.WriteInt32(m_stateSelector) ||
        !blob.WriteInt32(m_useLastUpdateTime ? 1 : 0) || !blob.WriteInt32(m_secondFlag ? 1 : 0) ||
        !blob.WriteUInt32(m_lowestDealId))
        return false;
    for (int32_t id : m_partyIds)
        if (!blob.WriteInt32(id))
            return false;
    if (!blob.WriteInt32(m_dealSide) || !blob.WriteUInt32(static_cast<uint32_t>(m_instruments.size())))
        return false;
    for (const CInstLocator& instrument : m_instruments)
        if (!instrument.Write(blob))
            return false;
    return blob.WriteInt32(m_sideTraderId) && blob.WriteInt32(m_sideCompanyId) && blob.WriteInt32(m_sideBrokerId) &&
           blob.WriteInt32(m_partySide);
}

bool CDealsQueryRecord::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    CDealsQueryRecord read;
    uint8_t version = 0;
    uint32_t count = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !blob.ReadUInt32(read.m_dealLimit) ||
        !blob.ReadSystemTime(read.m_fromTime) || !blob.ReadSystemTime(read.m_toTime) ||
        !blob.ReadInt32(read.m_stateSelector) || !blob.ReadBool(read.m_useLastUpdateTime) ||
        !blob.ReadBool(read.m_secondFlag) || !blob.ReadUInt32(read.m_lowestDealId))
        return false;
    for (int32_t& id : read.m_partyIds)
        if (!blob.ReadInt32(id))
            return false;
    if (!blob.ReadInt32(read.m_dealSide) || !blob.ReadUInt32(count) ||
        count > blob.GetRemaining() / CInstLocator::GetSerializedSize())
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        CInstLocator instrument;
        if (!instrument.Read(blob))
            return false;
        read.m_instruments.insert(instrument);
    }
    if (!blob.ReadInt32(read.m_sideTraderId) || !blob.ReadInt32(read.m_sideCompanyId) ||
        !blob.ReadInt32(read.m_sideBrokerId) || !blob.ReadInt32(read.m_partySide))
        return false;
    if (!IsSelector(read.m_stateSelector) || !IsSelector(read.m_dealSide) || !IsSelector(read.m_partySide))
        return false;
    *this = std::move(read);
    return true;
}
