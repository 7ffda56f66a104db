#pragma once
// The change of a whole instrument collection: the revision it applies to
// and the one it makes, its value, its new name, instrument groups and id
// counters where they changed, and the deltas of its unit, sequence and
// instrument indices.

#include "platform/text/Guid.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstGroupCollection.h"
#include "staticdata/instruments/LocatorStringDualMapsDelta.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBlobField;

class CInstCollectionDelta
{
public:
    static constexpr uint8_t kFormat = 1;
    static constexpr uint8_t kVersion = 2;
    static constexpr uint16_t ChangedName = 0x1;
    static constexpr uint16_t LegacyText = 0x2;
    static constexpr uint16_t ChangedGroups = 0x4;
    static constexpr uint16_t ChangedIdCounters = 0x8;
    static constexpr uint16_t kChangeMask = 0xF;

    using CUnitsDelta = CInstCollection::CUnitMaps::Delta;
    using CSequencesDelta = CInstCollection::CSequenceMaps::Delta;
    using CInstrumentsDelta = CInstCollection::CInstrumentMaps::Delta;

    CInstCollectionDelta();
    // Copies every part.
    CInstCollectionDelta(const CInstCollectionDelta& other);
    CInstCollectionDelta& operator=(const CInstCollectionDelta&) = delete;
    virtual ~CInstCollectionDelta();
    std::unique_ptr<CInstCollectionDelta> Clone() const { return std::make_unique<CInstCollectionDelta>(*this); }

    uint16_t GetChanges() const noexcept { return m_changes; }
    uint8_t GetVersion() const noexcept { return m_version; }
    void SetVersion(uint8_t version) noexcept { m_version = version; }
    int32_t GetCollectionValue() const noexcept { return m_collectionValue; }
    void SetCollectionValue(int32_t value) noexcept { m_collectionValue = value; }
    const GUID& GetBaseRevision() const noexcept { return m_baseRevision; }
    void SetBaseRevision(const GUID& revision) noexcept { m_baseRevision = revision; }
    const GUID& GetNewRevision() const noexcept { return m_newRevision; }
    void SetNewRevision(const GUID& revision) noexcept { m_newRevision = revision; }
    const std::wstring& GetName() const noexcept { return m_name; }
    void SetName(std::wstring name);
    const CInstGroupCollection& GetGroups() const noexcept { return m_groups; }
    void SetGroups(const CInstGroupCollection& groups);
    // The id counters in their serialised form.
    const std::vector<uint8_t>& GetIdCounters() const noexcept { return m_idCounters; }
    void SetIdCounters(std::vector<uint8_t> bytes);

    CUnitsDelta& GetUnits() noexcept { return *m_units; }
    const CUnitsDelta& GetUnits() const noexcept { return *m_units; }
    void SetUnits(std::unique_ptr<CUnitsDelta> units);
    CSequencesDelta& GetSequences() noexcept { return *m_sequences; }
    const CSequencesDelta& GetSequences() const noexcept { return *m_sequences; }
    void SetSequences(std::unique_ptr<CSequencesDelta> sequences);
    CInstrumentsDelta& GetInstruments() noexcept { return *m_instruments; }
    const CInstrumentsDelta& GetInstruments() const noexcept { return *m_instruments; }
    void SetInstruments(std::unique_ptr<CInstrumentsDelta> instruments);

    // Section, format 1, version, value, base and new revision, change bits
    // (16-bit), the name, the groups list and the counter bytes where
    // flagged, the three index deltas: 44 + the flagged parts + the index
    // deltas. No legacy text is written.
    uint32_t GetSerializedSize(const CBlobField& blob) const;
    bool Write(CBlobField& blob) const;
    // Keeps bits 0xF; a legacy text is read and dropped.
    bool Read(CBlobField& blob);

private:
    uint16_t m_changes = 0;
    std::wstring m_name;
    CInstGroupCollection m_groups;
    std::vector<uint8_t> m_idCounters;
    std::unique_ptr<CUnitsDelta> m_units;
    std::unique_ptr<CSequencesDelta> m_sequences;
    std::unique_ptr<CInstrumentsDelta> m_instruments;
    int32_t m_collectionValue = 0;
    uint8_t m_version = kVersion;
    GUID m_baseRevision;
    GUID m_newRevision;
};
