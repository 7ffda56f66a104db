#pragma once
// One period of a sequence: its id (0 means none), position, name, flags, its
// trading and delivery windows, weight and tenors.

#include "foundation/SystemTime.h"
#include "staticdata/instruments/Ratio.h"
#include "staticdata/instruments/TenorSet.h"

#include <cstdint>
#include <memory>
#include <string>

class CBlobField;
class CSequenceItemDelta;

class CSequenceItem
{
public:
    static constexpr uint8_t kVersion = 4;
    // Older forms are refused.
    static constexpr uint8_t kOldestVersion = 3;

    CSequenceItem() = default;
    CSequenceItem(uint32_t itemId, std::wstring name) : m_itemId(itemId), m_name(std::move(name)) {}

    uint32_t GetTag() const noexcept { return m_tag; }
    void SetTag(uint32_t tag) noexcept { m_tag = tag; }
    uint32_t GetItemId() const noexcept { return m_itemId; }
    void SetItemId(uint32_t id) noexcept { m_itemId = id; }
    uint32_t GetPosition() const noexcept { return m_position; }
    void SetPosition(uint32_t position) noexcept { m_position = position; }
    const std::wstring& GetName() const noexcept { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }
    uint32_t GetFlags() const noexcept { return m_flags; }
    void SetFlags(uint32_t flags) noexcept { m_flags = flags; }
    const CSystemTime& GetTradingStart() const noexcept { return m_tradingStart; }
    const CSystemTime& GetTradingEnd() const noexcept { return m_tradingEnd; }
    const CSystemTime& GetPeriodStart() const noexcept { return m_periodStart; }
    const CSystemTime& GetPeriodEnd() const noexcept { return m_periodEnd; }
    void SetTradingWindow(const CSystemTime& start, const CSystemTime& end) noexcept
    {
        m_tradingStart = start;
        m_tradingEnd = end;
    }
    void SetPeriod(const CSystemTime& start, const CSystemTime& end) noexcept
    {
        m_periodStart = start;
        m_periodEnd = end;
    }
    const Instruments::CRatio32& GetWeight() const noexcept { return m_weight; }
    // Normalises; false, weight unchanged, for a zero denominator or an
    // INT32_MIN part.
    bool SetWeight(int32_t numerator, int32_t denominator) noexcept;
    const CTenorSet& GetTenors() const noexcept { return m_tenors; }
    CTenorSet& GetTenors() noexcept { return m_tenors; }

    // The delta that turns the other (old) item into this one.
    std::unique_ptr<CSequenceItemDelta> Diff(const CSequenceItem& other) const;
    // Refuses a delta below version 3; copies the flagged fields (the id
    // too) and, from version 4 on, patches the tenor set.
    void Patch(const CSequenceItemDelta& delta);

    // Section, version 4, tag, id, position, name, flags, the four times,
    // weight, tenor set: 93 + the name + the tenor set.
    uint32_t GetSerializedSize(const CBlobField& blob) const;
    bool Write(CBlobField& blob) const;
    // Reads versions 3 and on (version 3 has no tenor set); a weight that
    // cannot be normalised fails the read.
    bool Read(CBlobField& blob);

private:
    uint32_t m_tag = 0;
    uint32_t m_itemId = 0;
    uint32_t m_position = 0;
    std::wstring m_name;
    uint32_t m_flags = 0;
    CSystemTime m_tradingStart;
    CSystemTime m_tradingEnd;
    CSystemTime m_periodStart;
    CSystemTime m_periodEnd;
    Instruments::CRatio32 m_weight{1, 1};
    CTenorSet m_tenors;
};
