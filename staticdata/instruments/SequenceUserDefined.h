#pragma once
// The user-defined sequence, the one concrete kind of sequence.

#include "staticdata/instruments/Sequence.h"

class CSequenceUserDefined : public CSequence
{
public:
    static constexpr uint8_t kVersion = 1;

    CSequenceUserDefined() = default;
    CSequenceUserDefined(uint32_t sequenceId, std::wstring name) : CSequence(sequenceId, std::move(name)) {}
    CSequenceUserDefined(const CSequenceUserDefined&) = default;
    CSequenceUserDefined& operator=(const CSequenceUserDefined&) = default;

    std::unique_ptr<CSequence> Clone() const override;
    const wchar_t* GetTypeName() const noexcept override { return L"User Defined Sequence"; }
    std::wstring GetItemName(uint32_t itemId) const override;
    std::unique_ptr<CSequenceDelta> Diff(const CSequence& other) const override;
    void Patch(const CSequenceDelta& delta) override;

    // Section, version 1, the sequence's section.
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    bool Read(CBlobField& blob) override;
};
