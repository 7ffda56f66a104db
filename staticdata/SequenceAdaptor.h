#pragma once
// Attaches a sequential instrument to one sequence: the locator forms the
// instrument accepts on it (single period, spread, range) and a flag word.

#include <cstdint>

class CSequenceAdaptor
{
public:
    // Allowed forms; the locator kind bits of the same value name them.
    static constexpr uint32_t FormSingle = 0x100;
    static constexpr uint32_t FormSpread = 0x200;
    static constexpr uint32_t FormRange = 0x400;
    // Adaptor flag: the first leg of a period spread on this sequence is
    // reversed when the spread is broken into its legs.
    static constexpr uint32_t FlagReversedFirstLeg = 0x10;
    // Adaptor flag: period spreads on this sequence allow deal splitting.
    static constexpr uint32_t FlagDealSplitting = 0x20;

    CSequenceAdaptor() = default;
    CSequenceAdaptor(int32_t sequenceId, uint32_t allowedForms, uint32_t adaptorFlags)
        : m_sequenceId(sequenceId), m_allowedForms(allowedForms), m_adaptorFlags(adaptorFlags)
    {
    }

    int32_t GetSequenceId() const noexcept { return m_sequenceId; }
    uint32_t GetAllowedForms() const noexcept { return m_allowedForms; }
    uint32_t GetAdaptorFlags() const noexcept { return m_adaptorFlags; }
    bool IsSingleAllowed() const noexcept { return (m_allowedForms & FormSingle) != 0; }
    bool IsSpreadAllowed() const noexcept { return (m_allowedForms & FormSpread) != 0; }
    bool IsRangeAllowed() const noexcept { return (m_allowedForms & FormRange) != 0; }

private:
    int32_t m_sequenceId = 0;
    uint32_t m_allowedForms = 0;
    uint32_t m_adaptorFlags = 0;
};
