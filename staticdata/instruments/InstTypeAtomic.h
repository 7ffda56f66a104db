#pragma once
// A single instrument (kind 100), governed by one series of trading sessions.

#include "staticdata/instruments/InstTypeBase.h"

class CInstTypeAtomic : public CInstTypeBase
{
public:
    static constexpr uint8_t kVersion = 2;

    CInstTypeAtomic() : CInstTypeBase(KindAtomic, 0, std::wstring(), std::wstring()) {}
    CInstTypeAtomic(uint32_t instrumentId, std::wstring code, std::wstring name)
        : CInstTypeBase(KindAtomic, instrumentId, std::move(code), std::move(name))
    {
    }
    CInstTypeAtomic(const CInstTypeAtomic&) = default;
    CInstTypeAtomic& operator=(const CInstTypeAtomic&) = default;

    int32_t GetSeriesOfSessionsId() const noexcept { return m_seriesOfSessionsId; }
    void SetSeriesOfSessionsId(int32_t id) noexcept { m_seriesOfSessionsId = id; }

    std::unique_ptr<CInstTypeBase> Clone() const override;
    // Byte 2, the series (type 1).
    bool WriteFields(CDataFieldVector& fields) const override;
    using CInstTypeBase::ReadFields;
    bool ReadFields(const CDataFieldVector& fields, size_t& index) override;
    const wchar_t* GetTypeName() const noexcept override { return GetInstrumentTypeName(KindAtomic); }
    bool IsValid() const override;
    void ValidateLocator(const CInstValidationContext& context, const CInstLocator& locator) const override;
    void ValidatePattern(const CInstValidationContext& context, const CInstLocator& pattern) const override;
    std::unique_ptr<CInstTypeBaseDelta> Diff(const CInstTypeBase& other) const override;
    void Patch(const CInstTypeBaseDelta& delta) override;

    // Section, version 2, the base section, the series.
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    // Reads version 1 on; the series from version 2 only.
    bool Read(CBlobField& blob) override;

private:
    int32_t m_seriesOfSessionsId = 1;
};
