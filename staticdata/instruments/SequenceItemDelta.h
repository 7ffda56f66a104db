#pragma once
// The change of one sequence item: each changed field marked by its bit, the
// item's tag and id, and the change of its tenor set.

#include "foundation/SystemTime.h"
#include "staticdata/instruments/Ratio.h"
#include "staticdata/instruments/TenorSetDelta.h"

#include <cstdint>
#include <memory>
#include <string>

class CBlobField;

class CSequenceItemDelta
{
public:
    static constexpr uint8_t kFormat = 1;
    static constexpr uint32_t kVersion = 4;
    static constexpr uint16_t ChangedId = 0x001;
    static constexpr uint16_t ChangedPosition = 0x002;
    static constexpr uint16_t ChangedName = 0x004;
    static constexpr uint16_t ChangedFlags = 0x008;
    static constexpr uint16_t ChangedTradingStart = 0x010;
    static constexpr uint16_t ChangedTradingEnd = 0x020;
    static constexpr uint16_t ChangedPeriodStart = 0x040;
    static constexpr uint16_t ChangedPeriodEnd = 0x080;
    static constexpr uint16_t ChangedWeight = 0x100;
    static constexpr uint16_t kChangeMask = 0x1FF;

    CSequenceItemDelta();
    CSequenceItemDelta(const CSequenceItemDelta& other);
    CSequenceItemDelta& operator=(const CSequenceItemDelta&) = delete;
    virtual ~CSequenceItemDelta();

    virtual bool HasChanges() const noexcept { return m_changes != 0 || m_tenors->HasChanges(); }
    std::unique_ptr<CSequenceItemDelta> Clone() const { return std::make_unique<CSequenceItemDelta>(*this); }

    uint16_t GetChanges() const noexcept { return m_changes; }
    void SetChanges(uint16_t changes) noexcept { m_changes = changes; }
    uint32_t GetVersion() const noexcept { return m_version; }
    void SetVersion(uint32_t version) noexcept { m_version = version; }
    uint32_t GetTag() const noexcept { return m_tag; }
    uint32_t GetItemId() const noexcept { return m_itemId; }
    void SetItem(uint32_t tag, uint32_t itemId) noexcept
    {
        m_tag = tag;
        m_itemId = itemId;
    }
    uint32_t GetPosition() const noexcept { return m_position; }
    const std::wstring& GetName() const noexcept { return m_name; }
    uint32_t GetFlags() const noexcept { return m_flags; }
    const CSystemTime& GetTradingStart() const noexcept { return m_tradingStart; }
    const CSystemTime& GetTradingEnd() const noexcept { return m_tradingEnd; }
    const CSystemTime& GetPeriodStart() const noexcept { return m_periodStart; }
    const CSystemTime& GetPeriodEnd() const noexcept { return m_periodEnd; }
    const Instruments::CRatio32& GetWeight() const noexcept { return m_weight; }
    // Each sets the value and its change bit.
    void SetPosition(uint32_t position) noexcept;
    void SetName(std::wstring name);
    void SetFlags(uint32_t flags) noexcept;
    void SetTradingStart(const CSystemTime& t) noexcept;
    void SetTradingEnd(const CSystemTime& t) noexcept;
    void SetPeriodStart(const CSystemTime& t) noexcept;
    void SetPeriodEnd(const CSystemTime& t) noexcept;
    void SetWeight(const Instruments::CRatio32& weight) noexcept;
    const CTenorSetDelta& GetTenors() const noexcept { return *m_tenors; }
    void SetTenors(std::unique_ptr<CTenorSetDelta> tenors);

    // Section, format 1, version byte, change bits (16-bit), tag, item id,
    // the changed fields in bit order, the tenor set delta: 16 + the fields
    // + the tenor delta.
    uint32_t GetSerializedSize(const CBlobField& blob) const;
    bool Write(CBlobField& blob) const;
    // Keeps bits 0x1FF; a weight that cannot be normalised fails the read.
    bool Read(CBlobField& blob);

private:
    uint16_t m_changes = 0;
    uint32_t m_position = 0;
    std::wstring m_name;
    uint32_t m_flags = 0;
    CSystemTime m_tradingStart;
    CSystemTime m_tradingEnd;
    CSystemTime m_periodStart;
    CSystemTime m_periodEnd;
    Instruments::CRatio32 m_weight{0, 1};
    std::unique_ptr<CTenorSetDelta> m_tenors;
    uint32_t m_itemId = 0;
    uint32_t m_tag = 0;
    uint32_t m_version = kVersion;
};
