#pragma once
// The change of a sequential instrument: the base delta, its new underlying
// when that changed, and the complete new adaptor list when any adaptor
// changed.

#include "staticdata/instruments/InstDeviator.h"
#include "staticdata/instruments/InstTypeBaseDelta.h"
#include "staticdata/instruments/SequenceAdaptor.h"

#include <vector>

class CInstTypeSequentialDelta : public CInstTypeBaseDelta
{
public:
    static constexpr uint16_t ChangedUnderlying = 0x1;
    static constexpr uint16_t ChangedAdaptors = 0x2;
    using Adaptors = std::vector<std::unique_ptr<CSequenceAdaptor>>;

    CInstTypeSequentialDelta() noexcept : CInstTypeBaseDelta(DeltaSequential) {}
    // Copies the underlying and every adaptor with its converters.
    CInstTypeSequentialDelta(const CInstTypeSequentialDelta& other);
    ~CInstTypeSequentialDelta() override;

    std::unique_ptr<CInstTypeBaseDelta> Clone() const override;
    bool HasChanges() const noexcept override { return CInstTypeBaseDelta::HasChanges() || m_changes != 0; }
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    // Fails on an empty adaptor entry.
    bool Write(CBlobField& blob) const override;
    bool Read(CBlobField& blob) override;

    uint8_t GetVersion() const noexcept { return m_version; }
    void SetVersion(uint8_t version) noexcept { m_version = version; }
    uint16_t GetChanges() const noexcept { return m_changes; }
    const CInstDeviator& GetUnderlying() const noexcept { return m_underlying; }
    void SetUnderlying(const CInstDeviator& underlying);
    const Adaptors& GetAdaptors() const noexcept { return m_adaptors; }
    // Copies of the adaptors; sets the change bit.
    void SetAdaptors(const Adaptors& adaptors);

private:
    uint16_t m_changes = 0;
    CInstDeviator m_underlying;
    Adaptors m_adaptors;
    uint8_t m_version = 0;
};
