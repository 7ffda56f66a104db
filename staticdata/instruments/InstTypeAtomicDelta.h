#pragma once
// The change of an atomic instrument: the base delta and its series of
// trading sessions.

#include "staticdata/instruments/InstTypeBaseDelta.h"

class CInstTypeAtomicDelta : public CInstTypeBaseDelta
{
public:
    static constexpr uint16_t ChangedSeriesOfSessions = 0x1;

    CInstTypeAtomicDelta() noexcept : CInstTypeBaseDelta(DeltaAtomic) {}

    std::unique_ptr<CInstTypeBaseDelta> Clone() const override;
    bool HasChanges() const noexcept override { return CInstTypeBaseDelta::HasChanges() || m_changes != 0; }
    // The base size + 8, + 4 with the series.
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    bool Read(CBlobField& blob) override;

    uint8_t GetVersion() const noexcept { return m_version; }
    void SetVersion(uint8_t version) noexcept { m_version = version; }
    uint16_t GetChanges() const noexcept { return m_changes; }
    int32_t GetSeriesOfSessionsId() const noexcept { return m_seriesOfSessionsId; }
    void SetSeriesOfSessionsId(int32_t id) noexcept
    {
        m_seriesOfSessionsId = id;
        m_changes |= ChangedSeriesOfSessions;
    }

private:
    uint16_t m_changes = 0;
    int32_t m_seriesOfSessionsId = 0;
    uint8_t m_version = 0;
};
