#pragma once
// The tenors of one sequence item: while the item is the current item of its
// sequence, the tenor with a given id denotes the period with the mapped
// item id.

#include <cstdint>
#include <map>

class CBlobField;

class CTenorSet
{
public:
    static constexpr uint8_t kVersion = 1;
    using Entries = std::map<uint32_t, uint32_t>;

    // False, nothing changed, when the tenor id is already in the set.
    bool Insert(uint32_t tenorId, uint32_t itemId);
    const Entries& GetEntries() const noexcept { return m_entries; }
    bool operator==(const CTenorSet& other) const = default;

    // Section, version 1, entry count, then tenor id and item id per entry in
    // ascending tenor id: 9 + 8 per entry.
    uint32_t GetSerializedSize() const noexcept;
    bool Write(CBlobField& blob) const;
    // Inserts the pairs read; a repeated tenor id fails the read.
    bool Read(CBlobField& blob);

private:
    Entries m_entries;
};
