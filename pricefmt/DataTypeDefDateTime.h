#pragma once
// A date attribute: limits, a display pattern (the definition's Format) and
// a default that may follow today's date.

#include "pricefmt/DataTypeDef.h"
#include "foundation/SystemTime.h"

class CDataTypeDefDateTime : public CDataTypeDef
{
public:
    CDataTypeDefDateTime() : CDataTypeDef(DataTypeDateTime) {}
    CDataTypeDefDateTime(const CDataTypeDefDateTime&) = default;

    std::unique_ptr<CDataTypeDef> Clone() const override;
    bool Equals(const CDataTypeDef& other) const override;
    std::wstring GetRangeText() const override;
    bool FormatValue(std::wstring& text, const CDataField& value) const override;
    std::wstring GetDefaultText() const override;
    bool GetDisplayText(const PrcFmt::CAttribValueList& values, size_t index, int32_t side, std::wstring& text,
                        int32_t& textKind) const override;
    bool MakeDefaultValue(CDataField& value) const override;
    bool Deserialise(CBlobField& blob) override;
    bool ReadFromFields(const CDataFieldVector& fields, size_t& index) override;
    int32_t GetSerialisedSize() const override;
    bool Serialise(CBlobField& blob) const override;
    bool ValidateValue(const CDataField& value, int options) const override;

    static constexpr uint16_t FlagDefaultToToday = 0x1;
    bool GetDefaultToToday() const noexcept { return DateTimeFlags & FlagDefaultToToday; }

    // The read-only rule (unless skipped), the choices, then the limits.
    bool IsValidDate(const CSystemTime& value, int options) const;
    // Equal to Default, or to today while DefaultToToday is set.
    bool IsDefaultDate(const CSystemTime& value) const;
    // Today: the current UTC date at midnight.
    static CSystemTime Today();

    CSystemTime Default;
    CSystemTime MinValue;
    CSystemTime MaxValue;
    uint16_t DateTimeFlags = 0;
};
