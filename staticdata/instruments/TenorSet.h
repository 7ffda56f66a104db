#pragma once
// The tenors of one sequence item: while the item is the current item of its
// sequence, the tenor with a given id denotes the period with the mapped
// item id.

#include <cstdint>
#include <map>
#include <memory>

class CBlobField;
class CTenorSetDelta;

class CTenorSet
{
public:
    static constexpr uint8_t kVersion = 1;
    using Entries = std::map<uint32_t, uint32_t>;

    // False, nothing changed, when the tenor id is already in the set.
    bool Insert(uint32_t tenorId, uint32_t itemId);
    const Entries& GetEntries() const noexcept { return m_entries; }
    bool operator==(const CTenorSet& other) const = default;

    // The delta that turns the other (old) set into this one.
    std::unique_ptr<CTenorSetDelta> Diff(const CTenorSet& other) const;
    // Removes, modifies, then inserts; a removal or modification of a tenor
    // not in the set, or an insertion of one that is, throws its XDelta
    // error (what was done before stays done).
    void Patch(const CTenorSetDelta& delta);

    // Section, version 1, entry count, then tenor id and item id per entry in
    // ascending tenor id: 9 + 8 per entry.
    uint32_t GetSerializedSize(const CBlobField& blob) const noexcept;
    bool Write(CBlobField& blob) const;
    // Inserts the pairs read; a repeated tenor id fails the read.
    bool Read(CBlobField& blob);

private:
    Entries m_entries;
};
