#pragma once
// A field list of bare field ids (every entry's side is 0), used by the
// server details, ticker, deal ticker, market event and company-in-focus
// objects.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "grid/interests/InterestFieldListSpecificsInterface.h"

class CInterestFieldList;

class CServerDetailsInterestFieldList : public CInterestFieldListSpecificsInterface
{
public:
    static constexpr const char* kClassTag = "CServerDetailsInterestFieldList";
    static constexpr uint32_t kVersion = 1;

    CServerDetailsInterestFieldList() = default;
    CServerDetailsInterestFieldList(const CServerDetailsInterestFieldList&) = default;
    CServerDetailsInterestFieldList& operator=(const CServerDetailsInterestFieldList&) = default;
    // The ids of a catalogue, in order.
    explicit CServerDetailsInterestFieldList(const CInterestFieldList& catalogue);

    // True when the id is not the spacer and the list holds it.
    bool IsFieldFull(int32_t fieldId, int32_t side) const override;
    size_t GetCount() const override { return m_ids.size(); }
    bool GetAt(size_t position, int32_t& fieldId, int32_t& side) const override;
    // Offers one side without a name.
    size_t GetSides(std::vector<SideName>& sides) const override;
    const wchar_t* GetSideName(int32_t) const override { return nullptr; }
    bool Contains(int32_t fieldId) const override;
    // Replaces the output with all field ids.
    void GetPositionsOfSide(int32_t side, std::vector<int32_t>& positions) const override;
    void AddField(int32_t fieldId, int32_t side) override;
    void RemoveField(int32_t fieldId, int32_t side) override;
    void Clear() override { m_ids.clear(); }
    void RemoveAllOf(int32_t fieldId) override;
    void Swap(size_t first, size_t second) override;
    bool RemoveAt(size_t position) override;
    // Tag and version 1, the count, then the ids; reading sizes the list to
    // the count (a negative count reads nothing).
    bool Serialize(platform::Archive& archive, const CSerializationContext& context) override;

    const std::vector<int32_t>& GetIds() const noexcept { return m_ids; }

private:
    std::vector<int32_t> m_ids;
};
