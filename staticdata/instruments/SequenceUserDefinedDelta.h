#pragma once
// The change of a user-defined sequence: the sequence delta with the
// user-defined sequence's own version.

#include "staticdata/instruments/SequenceDelta.h"

class CSequenceUserDefinedDelta : public CSequenceDelta
{
public:
    static constexpr uint32_t kUserDefinedVersion = 1;

    CSequenceUserDefinedDelta() : CSequenceDelta(KindUserDefined) {}
    CSequenceUserDefinedDelta(const CSequenceUserDefinedDelta&) = default;

    std::unique_ptr<CSequenceDelta> Clone() const override;
    bool HasChanges() const noexcept override { return CSequenceDelta::HasChanges(); }
    // Section, format 1, the user-defined version byte, the sequence delta's
    // section: 18 + its parts.
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    bool Read(CBlobField& blob) override;

    uint32_t GetUserDefinedVersion() const noexcept { return m_userDefinedVersion; }
    void SetUserDefinedVersion(uint32_t version) noexcept { m_userDefinedVersion = version; }

private:
    uint32_t m_userDefinedVersion = kUserDefinedVersion;
};
