#include "staticdata/instruments/SequenceItem.h"

#include "records/BlobField.h"
#include "staticdata/instruments/DeltaError.h"
#include "staticdata/instruments/SequenceItemDelta.h"

using namespace Instruments;

bool CSequenceItem::SetWeight(int32_t numerator, int32_t denominator) noexcept
{
    return MakeRatio(numerator, denominator, m_weight);
}

uint32_t CSequenceItem::GetSerializedSize(const CBlobField& blob) const
{
    return 29 + 4 * kBlobSystemTimeSize + blob.GetStringSize(m_name) + m_tenors.GetSerializedSize(blob);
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

namespace
{
// Every field, the day of week too: a delta carries a time that differs at
// all.
bool SameTime(const SYSTEMTIME& a, const SYSTEMTIME& b) noexcept
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDayOfWeek == b.wDayOfWeek && a.wDay == b.wDay &&
           a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond &&
           a.wMilliseconds == b.wMilliseconds;
}
}

std::unique_ptr<CSequenceItemDelta> CSequenceItem::Diff(const CSequenceItem& other) const
{
    auto delta = std::make_unique<CSequenceItemDelta>();
    delta->SetVersion(kVersion);
    delta->SetItem(m_tag, m_itemId);
    if (m_itemId != other.m_itemId)
        delta->SetChanges(delta->GetChanges() | CSequenceItemDelta::ChangedId);
    if (m_position != other.m_position)
        delta->SetPosition(m_position);
    if (m_name != other.m_name)
        delta->SetName(m_name);
    if (m_flags != other.m_flags)
        delta->SetFlags(m_flags);
    if (!SameTime(m_tradingStart, other.m_tradingStart))
        delta->SetTradingStart(m_tradingStart);
    if (!SameTime(m_tradingEnd, other.m_tradingEnd))
        delta->SetTradingEnd(m_tradingEnd);
    if (!SameTime(m_periodStart, other.m_periodStart))
        delta->SetPeriodStart(m_periodStart);
    if (!SameTime(m_periodEnd, other.m_periodEnd))
        delta->SetPeriodEnd(m_periodEnd);
    if (m_weight != other.m_weight)
        delta->SetWeight(m_weight);
    delta->SetTenors(m_tenors.Diff(other.m_tenors));
    return delta;
}

void CSequenceItem::Patch(const CSequenceItemDelta& delta)
{
    if (delta.GetVersion() < kOldestVersion)
        throw XDeltaDataVersionMismatch(L"CSequenceItem::Patch", L"SequenceItemVersion", kOldestVersion,
                                        delta.GetVersion());
    const uint16_t bits = delta.GetChanges();
    if (bits & CSequenceItemDelta::ChangedId)
        m_itemId = delta.GetItemId();
    if (bits & CSequenceItemDelta::ChangedPosition)
        m_position = delta.GetPosition();
    if (bits & CSequenceItemDelta::ChangedName)
        m_name = delta.GetName();
    if (bits & CSequenceItemDelta::ChangedFlags)
        m_flags = delta.GetFlags();
    if (bits & CSequenceItemDelta::ChangedTradingStart)
        m_tradingStart = delta.GetTradingStart();
    if (bits & CSequenceItemDelta::ChangedTradingEnd)
        m_tradingEnd = delta.GetTradingEnd();
    if (bits & CSequenceItemDelta::ChangedPeriodStart)
        m_periodStart = delta.GetPeriodStart();
    if (bits & CSequenceItemDelta::ChangedPeriodEnd)
        m_periodEnd = delta.GetPeriodEnd();
    if (bits & CSequenceItemDelta::ChangedWeight)
        m_weight = delta.GetWeight();
    if (delta.GetVersion() > kOldestVersion)
        m_tenors.Patch(delta.GetTenors());
}
