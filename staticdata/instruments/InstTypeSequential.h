#pragma once
// An instrument traded per period of its sequences (kind 300): the instrument
// it is derived from (its underlying), and one sequence adaptor per sequence
// it trades on, which it owns.

#include "staticdata/instruments/InstDeviator.h"
#include "staticdata/instruments/InstTypeBase.h"
#include "staticdata/instruments/SequenceAdaptor.h"

#include <map>
#include <memory>
#include <vector>

class CInstTypeSequential : public CInstTypeBase
{
public:
    static constexpr uint8_t kVersion = 1;

    CInstTypeSequential() : CInstTypeBase(KindSequential, 0, std::wstring(), std::wstring()) {}
    CInstTypeSequential(uint32_t instrumentId, std::wstring code, std::wstring name)
        : CInstTypeBase(KindSequential, instrumentId, std::move(code), std::move(name))
    {
    }
    // Copies the underlying and every adaptor; an adaptor whose sequence an
    // earlier copy already has is left out.
    CInstTypeSequential(const CInstTypeSequential& other);
    CInstTypeSequential& operator=(const CInstTypeSequential& other);
    ~CInstTypeSequential() override;

    // Whether the adaptor of the sequence allows single periods, period
    // spreads, period ranges; false when there is no adaptor for it.
    bool IsSingleAllowed(int32_t sequenceId) const noexcept;
    bool IsSpreadAllowed(int32_t sequenceId) const noexcept;
    bool IsRangeAllowed(int32_t sequenceId) const noexcept;

    const CInstDeviator& GetUnderlying() const noexcept { return m_underlying; }
    CInstDeviator& GetUnderlying() noexcept { return m_underlying; }
    // Copies the deviator's flags, locator and ratio.
    void SetUnderlying(const CInstDeviator& underlying);

    // The adaptor at the index; null beyond the end.
    const CSequenceAdaptor* GetSequenceAdaptor(size_t index) const noexcept;
    // The adaptor of the sequence; null when the instrument has none for it.
    const CSequenceAdaptor* FindSequenceAdaptor(int32_t sequenceId) const noexcept;
    size_t GetSequenceAdaptorCount() const noexcept { return m_adaptors.size(); }
    // Appends the adaptor, which the instrument then owns. Refused (false,
    // the caller keeps it) for null or a sequence that already has one; with
    // check also when a converter targets a sequence without an adaptor or
    // when the adaptors would convert a sequence back into itself.
    bool AddSequenceAdaptor(std::unique_ptr<CSequenceAdaptor>& adaptor, bool check);

    std::unique_ptr<CInstTypeBase> Clone() const override;
    // Byte 1, adaptor count (type 1), the underlying's fields, each adaptor's
    // fields.
    bool WriteFields(CDataFieldVector& fields) const override;
    using CInstTypeBase::ReadFields;
    bool ReadFields(const CDataFieldVector& fields, size_t& index) override;
    const wchar_t* GetTypeName() const noexcept override { return GetInstrumentTypeName(KindSequential); }
    // The base rules; every adaptor valid and of its own sequence; every
    // converter targets a sequence of this instrument; no sequence converts
    // back into itself.
    bool IsValid() const override;
    void ValidateLocator(const CInstValidationContext& context, const CInstLocator& locator) const override;
    void ValidatePattern(const CInstValidationContext& context, const CInstLocator& pattern) const override;
    std::unique_ptr<CInstTypeBaseDelta> Diff(const CInstTypeBase& other) const override;
    void Patch(const CInstTypeBaseDelta& delta) override;

    // Section, version 1, the base section, the underlying, adaptor count,
    // the adaptors.
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    // A second adaptor for one sequence is dropped and the read goes on; an
    // adaptor that does not read, or a negative count, fails the read.
    bool Read(CBlobField& blob) override;

private:
    void CopyAdaptorsFrom(const CInstTypeSequential& other);
    // Indexes the adaptors afresh: each sequence finds its first adaptor.
    void IndexAdaptors();
    const CSequenceAdaptor& CheckAdaptor(const CInstLocator& locator) const;

    CInstDeviator m_underlying;
    std::vector<std::unique_ptr<CSequenceAdaptor>> m_adaptors;
    // The first adaptor of each sequence, so that adding, copying and
    // finding an adaptor costs a look-up rather than a walk of the list.
    std::map<int32_t, const CSequenceAdaptor*> m_bySequence;
};
