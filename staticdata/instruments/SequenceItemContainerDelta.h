#pragma once
// The change of a sequence's items: the new first and last positions and id
// range where they changed, copies of the items added, the (tag, id) pairs of
// the items removed and the deltas of the items changed, each in ascending
// item id.

#include "staticdata/instruments/SequenceItem.h"
#include "staticdata/instruments/SequenceItemDelta.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CBlobField;

class CSequenceItemContainerDelta
{
public:
    static constexpr uint8_t kFormat = 1;
    static constexpr uint32_t kVersion = 1;
    static constexpr uint16_t ChangedFirstPosition = 0x1;
    static constexpr uint16_t ChangedLastPosition = 0x2;
    static constexpr uint16_t ChangedMinId = 0x4;
    static constexpr uint16_t ChangedMaxId = 0x8;
    static constexpr uint16_t kChangeMask = 0xF;

    using Insertions = std::vector<std::unique_ptr<CSequenceItem>>;
    using Removals = std::vector<std::pair<uint32_t, uint32_t>>; // tag, item id
    using Modifications = std::vector<std::pair<uint32_t, std::unique_ptr<CSequenceItemDelta>>>;

    CSequenceItemContainerDelta() = default;
    // Copies every item and item delta.
    CSequenceItemContainerDelta(const CSequenceItemContainerDelta& other);
    CSequenceItemContainerDelta& operator=(const CSequenceItemContainerDelta&) = delete;
    virtual ~CSequenceItemContainerDelta();

    virtual bool HasChanges() const noexcept
    {
        return m_changes != 0 || !m_insertions.empty() || !m_removals.empty() || !m_modifications.empty();
    }
    std::unique_ptr<CSequenceItemContainerDelta> Clone() const
    {
        return std::make_unique<CSequenceItemContainerDelta>(*this);
    }

    uint16_t GetChanges() const noexcept { return m_changes; }
    uint32_t GetVersion() const noexcept { return m_version; }
    void SetVersion(uint32_t version) noexcept { m_version = version; }
    uint32_t GetFirstPosition() const noexcept { return m_firstPosition; }
    uint32_t GetLastPosition() const noexcept { return m_lastPosition; }
    uint32_t GetMinId() const noexcept { return m_minId; }
    uint32_t GetMaxId() const noexcept { return m_maxId; }
    // Each sets the value and its change bit.
    void SetFirstPosition(uint32_t position) noexcept;
    void SetLastPosition(uint32_t position) noexcept;
    void SetMinId(uint32_t id) noexcept;
    void SetMaxId(uint32_t id) noexcept;
    Insertions& GetInsertions() noexcept { return m_insertions; }
    const Insertions& GetInsertions() const noexcept { return m_insertions; }
    Removals& GetRemovals() noexcept { return m_removals; }
    const Removals& GetRemovals() const noexcept { return m_removals; }
    Modifications& GetModifications() noexcept { return m_modifications; }
    const Modifications& GetModifications() const noexcept { return m_modifications; }

    // Section, format 1, version byte, change bits (16-bit), the flagged
    // positions and ids, insertions (count, item sections), removals (count,
    // tag and id each), modifications (count, id and item delta section
    // each). Writing fails on an empty entry.
    uint32_t GetSerializedSize(const CBlobField& blob) const;
    bool Write(CBlobField& blob) const;
    // Keeps bits 0xF; an entry that does not read fails the read.
    bool Read(CBlobField& blob);

private:
    uint16_t m_changes = 0;
    Insertions m_insertions;
    Removals m_removals;
    Modifications m_modifications;
    uint32_t m_firstPosition = 0;
    uint32_t m_lastPosition = 0;
    uint32_t m_minId = 0;
    uint32_t m_maxId = 0;
    uint32_t m_version = kVersion;
};
