#pragma once
// The named tenors of a sequence, in the order received (ids may repeat).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBlobField;
class CTenorListDelta;

class CTenorList
{
public:
    static constexpr uint8_t kVersion = 1;

    struct CTenor
    {
        uint32_t id = 0;
        std::wstring name;
        bool operator==(const CTenor& other) const = default;
    };
    using Tenors = std::vector<CTenor>;

    void Add(uint32_t id, std::wstring name) { m_tenors.push_back({id, std::move(name)}); }
    const Tenors& GetTenors() const noexcept { return m_tenors; }
    void Clear() noexcept { m_tenors.clear(); }
    // The first tenor with the id; null when there is none.
    const CTenor* Find(uint32_t id) const noexcept;
    // The largest id (unsigned), 0 for an empty list.
    uint32_t GetLargestId() const noexcept;
    bool operator==(const CTenorList& other) const = default;

    // The delta that turns the other (old) list into this one.
    std::unique_ptr<CTenorListDelta> Diff(const CTenorList& other) const;
    // Removes the tenors of the removed ids, inserts each entry so that it
    // stands at its 1-based position, then overwrites the tenors at the
    // modified positions. A position outside the list throws an XDelta
    // error.
    void Patch(const CTenorListDelta& delta);

    // Section, version 1, tenor count, then per tenor a section with version
    // 1, the id and the name: 9 + per tenor 9 + the name.
    uint32_t GetSerializedSize(const CBlobField& blob) const;
    bool Write(CBlobField& blob) const;
    // Appends the tenors read; a tenor that does not read fails the read.
    bool Read(CBlobField& blob);

private:
    Tenors m_tenors;
};
