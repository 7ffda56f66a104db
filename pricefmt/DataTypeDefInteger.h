#pragma once
// An integer attribute: 32-bit values within limits, on multiples of a step
// counted from zero.

#include "pricefmt/DataTypeDef.h"

#include <climits>

class CDataTypeDefInteger : public CDataTypeDef
{
public:
    CDataTypeDefInteger() : CDataTypeDef(DataTypeInteger) {}
    CDataTypeDefInteger(const CDataTypeDefInteger&) = default;

    std::unique_ptr<CDataTypeDef> Clone() const override;
    bool Equals(const CDataTypeDef& other) const override;
    std::wstring GetRangeText() const override;
    bool FormatValue(std::wstring& text, const CDataField& value) const override;
    bool IsNumeric() const override;
    std::wstring GetDefaultText() const override;
    bool GetDisplayText(const PrcFmt::CAttribValueList& values, size_t index, int32_t side, std::wstring& text,
                        int32_t& textKind) const override;
    bool MakeDefaultValue(CDataField& value) const override;
    bool Deserialise(CBlobField& blob) override;
    bool ReadFromFields(const CDataFieldVector& fields, size_t& index) override;
    int32_t GetSerialisedSize() const override;
    bool Serialise(CBlobField& blob) const override;
    bool ValidateValue(const CDataField& value, int options) const override;

    // The read-only rule (unless skipped), the choices, then the limits.
    bool IsValidInteger(int32_t value, int options) const;

    int32_t MinValue = INT32_MIN;
    int32_t MaxValue = INT32_MAX;
    int32_t Default = 0;
    int32_t MinStepping = 1;
};
