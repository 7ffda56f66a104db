#pragma once
// Attaches a sequential instrument to one sequence: the locator forms the
// instrument accepts on it (single period, spread, range), a flag word, the
// series of trading sessions of its periods, and the converters to other
// sequences of the same instrument. The adaptor owns its converters.

#include "records/DataField.h"
#include "staticdata/instruments/InstObject.h"
#include "staticdata/instruments/SequenceConverter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CSequenceAdaptor : public CInstObject
{
public:
    static constexpr uint8_t kVersion = 2;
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
    // Copies every converter.
    CSequenceAdaptor(const CSequenceAdaptor& other);
    CSequenceAdaptor& operator=(const CSequenceAdaptor& other);
    ~CSequenceAdaptor() override;

    int32_t GetSequenceId() const noexcept { return m_sequenceId; }
    uint32_t GetAllowedForms() const noexcept { return m_allowedForms; }
    uint32_t GetAdaptorFlags() const noexcept { return m_adaptorFlags; }
    int32_t GetSeriesOfSessionsId() const noexcept { return m_seriesOfSessionsId; }
    void SetSeriesOfSessionsId(int32_t id) noexcept { m_seriesOfSessionsId = id; }
    bool IsSingleAllowed() const noexcept { return (m_allowedForms & FormSingle) != 0; }
    bool IsSpreadAllowed() const noexcept { return (m_allowedForms & FormSpread) != 0; }
    bool IsRangeAllowed() const noexcept { return (m_allowedForms & FormRange) != 0; }

    void AddConverter(std::unique_ptr<CSequenceConverter> converter);
    // Null beyond the end.
    const CSequenceConverter* GetConverter(size_t index) const noexcept;
    size_t GetConverterCount() const noexcept { return m_converters.size(); }

    // No two converters share a target, and none targets this adaptor's own
    // sequence.
    bool IsValid() const;
    // Sequence id, forms, flags, series and every converter's target and
    // flags, in order.
    bool IsSameAs(const CSequenceAdaptor& other) const noexcept;

    // Section, version 2, the empty base section, sequence id, forms, flags,
    // converter count, the converters, the series: 29 + 17 per converter.
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    // Reads version 1 on (the series from version 2 only); a negative
    // converter count or a converter that does not read fails the read.
    bool Read(CBlobField& blob) override;

    // Byte 2, sequence id (type 1), forms and flags (type 4), converter count
    // and series (type 1), then each converter's fields.
    bool WriteFields(CDataFieldVector& fields) const;
    bool ReadFields(const CDataFieldVector& fields, size_t& index);

private:
    int32_t m_sequenceId = 0;
    uint32_t m_allowedForms = 0;
    uint32_t m_adaptorFlags = 0;
    std::vector<std::unique_ptr<CSequenceConverter>> m_converters;
    int32_t m_seriesOfSessionsId = 1;
};
