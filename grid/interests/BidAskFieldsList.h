#pragma once
// A field list whose entries pair a field id with a side: 1 "Bid", 2 "Ask",
// 3 "Either" (either-side fields show the bid when there is one, else the
// ask). Field id 0 is the spacer, an empty column or row. Used by the
// prices, aggregated prices, instrument group, order book and mass order
// entry objects and by the market depth window.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "grid/interests/InterestFieldListSpecificsInterface.h"

class CBidAskFieldsList : public CInterestFieldListSpecificsInterface
{
public:
    static constexpr const char* kClassTag = "CBidAskFieldsList";
    static constexpr uint32_t kVersion = 1;

    enum : int32_t
    {
        SideBid = 1,
        SideAsk = 2,
        SideEither = 3,
    };

    struct Entry
    {
        int32_t fieldId = 0;
        int32_t side = 0;
        bool operator==(const Entry&) const = default;
    };

    CBidAskFieldsList() = default;
    CBidAskFieldsList(const CBidAskFieldsList&) = default;
    CBidAskFieldsList& operator=(const CBidAskFieldsList&) = default;

    // True when the field's sides, starting from side and adding the side of
    // each entry of the field in order while the sum stays below 6, make
    // exactly 6 (bid + ask + either); never for the spacer.
    bool IsFieldFull(int32_t fieldId, int32_t side) const override;
    size_t GetCount() const override { return m_entries.size(); }
    bool GetAt(size_t position, int32_t& fieldId, int32_t& side) const override;
    size_t GetSides(std::vector<SideName>& sides) const override;
    const wchar_t* GetSideName(int32_t side) const override;
    bool Contains(int32_t fieldId) const override;
    void GetPositionsOfSide(int32_t side, std::vector<int32_t>& positions) const override;
    // Appends the pair unless it is present; spacers are always appended.
    void AddField(int32_t fieldId, int32_t side) override;
    void RemoveField(int32_t fieldId, int32_t side) override;
    void Clear() override { m_entries.clear(); }
    void RemoveAllOf(int32_t fieldId) override;
    void Swap(size_t first, size_t second) override;
    bool RemoveAt(size_t position) override;
    // Tag and version 1, the count, then field id and side per entry;
    // reading appends the entries.
    bool Serialize(platform::Archive& archive, const CSerializationContext& context) override;

    const std::vector<Entry>& GetEntries() const noexcept { return m_entries; }

private:
    std::vector<Entry> m_entries;
};
