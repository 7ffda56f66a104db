#pragma once
// The change of an item's tenor set: the pairs added, the tenors whose item
// changed (with the new item), and the tenors removed.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CBlobField;

class CTenorSetDelta
{
public:
    static constexpr uint8_t kFormat = 1;
    static constexpr uint32_t kVersion = 1;
    using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

    bool HasChanges() const noexcept { return !m_insertions.empty() || !m_modifications.empty() || !m_removals.empty(); }
    std::unique_ptr<CTenorSetDelta> Clone() const { return std::make_unique<CTenorSetDelta>(*this); }

    uint32_t GetVersion() const noexcept { return m_version; }
    void SetVersion(uint32_t version) noexcept { m_version = version; }
    Pairs& GetInsertions() noexcept { return m_insertions; }
    const Pairs& GetInsertions() const noexcept { return m_insertions; }
    Pairs& GetModifications() noexcept { return m_modifications; }
    const Pairs& GetModifications() const noexcept { return m_modifications; }
    std::vector<uint32_t>& GetRemovals() noexcept { return m_removals; }
    const std::vector<uint32_t>& GetRemovals() const noexcept { return m_removals; }

    // Section, format 1, version byte, insertions (count, tenor id and item
    // id each), removals (count, ids), modifications (as insertions): 18 + 8
    // per pair + 4 per removal.
    uint32_t GetSerializedSize(const CBlobField& blob) const noexcept;
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);

private:
    Pairs m_insertions;
    Pairs m_modifications;
    std::vector<uint32_t> m_removals;
    uint32_t m_version = kVersion;
};
