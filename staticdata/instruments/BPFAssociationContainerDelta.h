#pragma once
// The change of a session's broker price-format associations: associations
// added (or overwritten), (instrument, broker) pairs removed and
// associations changed.

#include "packages/BPFAssociation.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CBlobField;
class CBPFAssociationCollection;

class CBPFAssociationContainerDelta
{
public:
    static constexpr uint8_t kFormat = 1;
    using Keys = std::vector<std::pair<uint32_t, int32_t>>;

    bool HasChanges() const noexcept { return !m_insertions.empty() || !m_removals.empty() || !m_modifications.empty(); }
    std::unique_ptr<CBPFAssociationContainerDelta> Clone() const
    {
        return std::make_unique<CBPFAssociationContainerDelta>(*this);
    }

    std::vector<CBPFAssociation>& GetInsertions() noexcept { return m_insertions; }
    const std::vector<CBPFAssociation>& GetInsertions() const noexcept { return m_insertions; }
    Keys& GetRemovals() noexcept { return m_removals; }
    const Keys& GetRemovals() const noexcept { return m_removals; }
    std::vector<CBPFAssociation>& GetModifications() noexcept { return m_modifications; }
    const std::vector<CBPFAssociation>& GetModifications() const noexcept { return m_modifications; }

    // Removals (an absent pair throws), modifications (of an absent pair
    // throws), then insertions, which add or overwrite and never fail.
    void Apply(CBPFAssociationCollection& associations) const;

    // Section, format 1, insertions (count, association sections), removals
    // (count, instrument and broker each), modifications (count, association
    // sections): 17 + 17 per association + 8 per pair.
    uint32_t GetSerializedSize(const CBlobField& blob) const;
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);

private:
    std::vector<CBPFAssociation> m_insertions;
    Keys m_removals;
    std::vector<CBPFAssociation> m_modifications;
};
