#include "staticdata/instruments/Sequence.h"

#include "records/BlobField.h"

CSequence::~CSequence() = default;

namespace
{
template <typename Test> const CSequenceItem* FindFirst(const CSequenceItemContainer& items, Test test)
{
    for (size_t i = 0; i < items.GetCount(); ++i)
        if (test(*items.GetItem(i)))
            return items.GetItem(i);
    return nullptr;
}
}

const CSequenceItem* CSequence::FindItemContaining(const CSystemTime& t) const noexcept
{
    return FindFirst(m_items, [&](const CSequenceItem& item) {
        return item.GetTradingStart() <= t && t < item.GetTradingEnd();
    });
}

const CSequenceItem* CSequence::FindFirstStartingAtOrAfter(const CSystemTime& t) const noexcept
{
    return FindFirst(m_items, [&](const CSequenceItem& item) { return item.GetTradingStart() >= t; });
}

const CSequenceItem* CSequence::FindCurrentOrNextItem(const CSystemTime& t) const noexcept
{
    return FindFirst(m_items, [&](const CSequenceItem& item) {
        return (item.GetTradingStart() <= t && t < item.GetTradingEnd()) || item.GetTradingStart() >= t;
    });
}

const CSequenceItem* CSequence::FindFirstPeriodStartingAtOrAfter(const CSystemTime& t) const noexcept
{
    return FindFirst(m_items, [&](const CSequenceItem& item) { return item.GetPeriodStart() >= t; });
}

const CTenorList::CTenor* CSequence::FindTenor(uint32_t itemId, const CSystemTime& t) const noexcept
{
    const CSequenceItem* current = FindItemContaining(t);
    if (!current)
        current = FindFirstStartingAtOrAfter(t);
    if (!current)
        return nullptr;
    for (const auto& [tenorId, mappedItem] : current->GetTenors().GetEntries())
        if (mappedItem == itemId)
            return m_tenors.Find(tenorId);
    return nullptr;
}

uint32_t CSequence::GetSerializedSize(const CBlobField& blob) const
{
    return 9 + CInstObject::GetSerializedSize(blob) + blob.GetStringSize(m_name) + m_items.GetSerializedSize(blob) +
           m_tenors.GetSerializedSize(blob);
}

bool CSequence::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && CInstObject::Write(blob) &&
           blob.WriteUInt32(m_sequenceId) && blob.WriteStdString(m_name) && m_items.Write(blob) &&
           m_tenors.Write(blob);
}

bool CSequence::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version != 0 && CInstObject::Read(blob) &&
           blob.ReadUInt32(m_sequenceId) && blob.ReadStdString(m_name) && m_items.Read(blob) &&
           (version < 2 || m_tenors.Read(blob));
}
