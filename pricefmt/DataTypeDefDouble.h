#pragma once
// A double attribute: values within limits on multiples of a step (within
// 1e-7), shown with a minimum and a maximum number of decimals.

#include "pricefmt/DataTypeDef.h"

class CDataTypeDefDouble : public CDataTypeDef
{
public:
    CDataTypeDefDouble() : CDataTypeDef(DataTypeDouble) {}
    CDataTypeDefDouble(const CDataTypeDefDouble&) = default;

    std::unique_ptr<CDataTypeDef> Clone() const override;
    bool Equals(const CDataTypeDef& other) const override;
    std::wstring GetRangeText() const override;
    std::wstring GetDecimalsText() const override;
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
    bool IsValidDouble(double value, int options) const;

    double MinValue = -922000000000000.0;
    double MaxValue = 922000000000000.0;
    double Default = 0.0;
    int32_t MinNumOfDecimal = 2;
    int32_t MaxNumOfDecimal = 4;
    double MinStepping = 0.01;
};
