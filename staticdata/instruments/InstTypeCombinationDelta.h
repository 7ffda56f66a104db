#pragma once
// The change of a combination: the base delta, the complete new leg list when
// any leg changed, and its series of trading sessions.

#include "staticdata/instruments/InstDeviator.h"
#include "staticdata/instruments/InstTypeBaseDelta.h"

#include <vector>

class CInstTypeCombinationDelta : public CInstTypeBaseDelta
{
public:
    static constexpr uint16_t ChangedLegs = 0x1;
    static constexpr uint16_t ChangedSeriesOfSessions = 0x2;
    using Legs = std::vector<std::unique_ptr<CInstDeviator>>;

    CInstTypeCombinationDelta() noexcept : CInstTypeBaseDelta(DeltaCombination) {}
    // Copies every leg.
    CInstTypeCombinationDelta(const CInstTypeCombinationDelta& other);
    ~CInstTypeCombinationDelta() override;

    std::unique_ptr<CInstTypeBaseDelta> Clone() const override;
    bool HasChanges() const noexcept override { return CInstTypeBaseDelta::HasChanges() || m_changes != 0; }
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    // Fails on an empty leg entry.
    bool Write(CBlobField& blob) const override;
    bool Read(CBlobField& blob) override;

    uint8_t GetVersion() const noexcept { return m_version; }
    void SetVersion(uint8_t version) noexcept { m_version = version; }
    uint16_t GetChanges() const noexcept { return m_changes; }
    const Legs& GetLegs() const noexcept { return m_legs; }
    // Copies of the legs; sets the change bit.
    void SetLegs(const Legs& legs);
    int32_t GetSeriesOfSessionsId() const noexcept { return m_seriesOfSessionsId; }
    void SetSeriesOfSessionsId(int32_t id) noexcept
    {
        m_seriesOfSessionsId = id;
        m_changes |= ChangedSeriesOfSessions;
    }

private:
    uint16_t m_changes = 0;
    Legs m_legs;
    int32_t m_seriesOfSessionsId = 0;
    uint8_t m_version = 0;
};
