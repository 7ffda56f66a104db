#pragma once
// The change of a sequence's tenor list: tenors inserted at their 1-based
// positions in the new list, tenors whose position or name changed, and the
// ids removed.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CBlobField;

class CTenorListDelta
{
public:
    static constexpr uint8_t kFormat = 1;
    static constexpr uint32_t kVersion = 1;

    struct CEntry
    {
        int32_t position = 0;
        uint32_t id = 0;
        std::wstring name;
        bool operator==(const CEntry& other) const = default;
    };
    using Entries = std::vector<CEntry>;

    bool HasChanges() const noexcept { return !m_insertions.empty() || !m_modifications.empty() || !m_removals.empty(); }
    std::unique_ptr<CTenorListDelta> Clone() const { return std::make_unique<CTenorListDelta>(*this); }

    uint32_t GetVersion() const noexcept { return m_version; }
    void SetVersion(uint32_t version) noexcept { m_version = version; }
    Entries& GetInsertions() noexcept { return m_insertions; }
    const Entries& GetInsertions() const noexcept { return m_insertions; }
    Entries& GetModifications() noexcept { return m_modifications; }
    const Entries& GetModifications() const noexcept { return m_modifications; }
    std::set<uint32_t>& GetRemovals() noexcept { return m_removals; }
    const std::set<uint32_t>& GetRemovals() const noexcept { return m_removals; }

    // Section, format 1, version byte, insertions (count, then position and a
    // tenor section each), removals (count, ids), modifications (as
    // insertions).
    uint32_t GetSerializedSize(const CBlobField& blob) const;
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);

private:
    Entries m_insertions;
    Entries m_modifications;
    std::set<uint32_t> m_removals;
    uint32_t m_version = kVersion;
};
