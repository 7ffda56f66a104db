#pragma once
// An instrument built from legs (kind 400): each leg a deviator naming one
// instrument locator, a flag word and a ratio. The combination owns its legs.

#include "staticdata/instruments/InstDeviator.h"
#include "staticdata/instruments/InstTypeBase.h"

#include <memory>
#include <vector>

class CInstTypeCombination : public CInstTypeBase
{
public:
    static constexpr uint8_t kVersion = 2;
    using Legs = std::vector<std::unique_ptr<CInstDeviator>>;

    CInstTypeCombination() : CInstTypeBase(KindCombination, 0, std::wstring(), std::wstring()) {}
    CInstTypeCombination(uint32_t instrumentId, std::wstring code, std::wstring name)
        : CInstTypeBase(KindCombination, instrumentId, std::move(code), std::move(name))
    {
    }
    // Copies every leg.
    CInstTypeCombination(const CInstTypeCombination& other);
    CInstTypeCombination& operator=(const CInstTypeCombination& other);
    ~CInstTypeCombination() override;

    int32_t GetSeriesOfSessionsId() const noexcept { return m_seriesOfSessionsId; }
    void SetSeriesOfSessionsId(int32_t id) noexcept { m_seriesOfSessionsId = id; }

    const Legs& GetLegs() const noexcept { return m_legs; }
    // Takes the leg; a null leg is ignored.
    void AddLeg(std::unique_ptr<CInstDeviator> leg);
    // Null beyond the end.
    const CInstDeviator* GetLeg(size_t index) const noexcept;
    // Some leg names the locator (the copy of the sequence id is not
    // compared).
    bool HasLeg(const CInstLocator& locator) const noexcept;

    std::unique_ptr<CInstTypeBase> Clone() const override;
    // Byte 2, leg count, the series (type 1), then each leg's fields.
    bool WriteFields(CDataFieldVector& fields) const override;
    using CInstTypeBase::ReadFields;
    bool ReadFields(const CDataFieldVector& fields, size_t& index) override;
    const wchar_t* GetTypeName() const noexcept override { return GetInstrumentTypeName(KindCombination); }
    // The base rules and at least one leg.
    bool IsValid() const override;
    void ValidateLocator(const CInstValidationContext& context, const CInstLocator& locator) const override;
    void ValidatePattern(const CInstValidationContext& context, const CInstLocator& pattern) const override;
    std::unique_ptr<CInstTypeBaseDelta> Diff(const CInstTypeBase& other) const override;
    void Patch(const CInstTypeBaseDelta& delta) override;

    // Section, version 2, the base section, leg count, the legs, the series.
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    // Reads version 1 on (the series from version 2 only); a negative count
    // or a leg that does not read fails the read.
    bool Read(CBlobField& blob) override;

private:
    Legs m_legs;
    int32_t m_seriesOfSessionsId = 1;
};
