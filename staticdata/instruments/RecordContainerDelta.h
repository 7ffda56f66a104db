#pragma once
// The three parts of a delta of a container of records keyed by a 32-bit id
// (the engine instances, the price formats): the records added, the ids
// removed and the records that replace others, with their blob form:
// section, format 1, insertions (count, record sections), removals (count,
// ids), modifications (count, record sections); 17 + the records + 4 per
// id.

#include "records/BlobField.h"
#include "staticdata/instruments/CountedLists.h"

#include <cstdint>
#include <vector>

template <typename Record, typename Id> class CRecordContainerDelta
{
public:
    static constexpr uint8_t kFormat = 1;

    bool HasChanges() const noexcept { return !m_insertions.empty() || !m_removals.empty() || !m_modifications.empty(); }

    std::vector<Record>& GetInsertions() noexcept { return m_insertions; }
    const std::vector<Record>& GetInsertions() const noexcept { return m_insertions; }
    std::vector<Id>& GetRemovals() noexcept { return m_removals; }
    const std::vector<Id>& GetRemovals() const noexcept { return m_removals; }
    std::vector<Record>& GetModifications() noexcept { return m_modifications; }
    const std::vector<Record>& GetModifications() const noexcept { return m_modifications; }

    uint32_t GetSerializedSize(const CBlobField& blob) const
    {
        return 9 + Instruments::GetRecordListSize(blob, m_insertions) + 4 * static_cast<uint32_t>(m_removals.size()) +
               Instruments::GetRecordListSize(blob, m_modifications);
    }
    bool Write(CBlobField& blob) const
    {
        CBlobField::CWritableBloblet section(blob);
        return section.IsValid() && blob.WriteUInt8(kFormat) && Instruments::WriteRecordList(blob, m_insertions) &&
               Instruments::WriteIdList(blob, m_removals) && Instruments::WriteRecordList(blob, m_modifications);
    }
    // Empties the three parts first; refuses a format byte of 0.
    bool Read(CBlobField& blob)
    {
        CBlobField::CReadableBloblet section(blob);
        uint8_t format = 0;
        m_insertions.clear();
        m_removals.clear();
        m_modifications.clear();
        return section.IsValid() && blob.ReadUInt8(format) && format != 0 &&
               Instruments::ReadRecordList(blob, m_insertions) && Instruments::ReadIdList(blob, m_removals) &&
               Instruments::ReadRecordList(blob, m_modifications);
    }

protected:
    CRecordContainerDelta() = default;
    CRecordContainerDelta(const CRecordContainerDelta&) = default;
    CRecordContainerDelta& operator=(const CRecordContainerDelta&) = default;
    ~CRecordContainerDelta() = default;

private:
    std::vector<Record> m_insertions;
    std::vector<Id> m_removals;
    std::vector<Record> m_modifications;
};
