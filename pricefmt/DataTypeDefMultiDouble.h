#pragma once
// A list-of-doubles attribute: each item within the limits and on the step,
// the item count within its bounds; shown joined by the separator.

#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefDouble.h"

#include <vector>

class CDataTypeDefMultiDouble : public CDataTypeDef
{
public:
    CDataTypeDefMultiDouble() : CDataTypeDef(DataTypeMultiDouble) {}
    CDataTypeDefMultiDouble(const CDataTypeDefMultiDouble&) = default;

    std::unique_ptr<CDataTypeDef> Clone() const override;
    bool Equals(const CDataTypeDef& other) const override;
    std::wstring GetRangeText() const override;
    std::wstring GetDecimalsText() const override;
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

    // Held, copied, streamed and compared (by common parts); not used for
    // validation or display.
    std::vector<CDataTypeDefDouble> ItemDefinitions;
    std::wstring DefaultText;
    std::wstring Separator = L"/";
    double MinValue = -922000000000000.0;
    double MaxValue = 922000000000000.0;
    double Default = 0.0;
    int32_t MinNumOfDecimal = 2;
    int32_t MaxNumOfDecimal = 4;
    double MinStepping = 0.01;
    int32_t MinItems = 0;
    int32_t MaxItems = 1;
};
