#pragma once
// A text attribute of a limited length.

#include "pricefmt/DataTypeDef.h"

class CDataTypeDefString : public CDataTypeDef
{
public:
    CDataTypeDefString() : CDataTypeDef(DataTypeString) {}
    CDataTypeDefString(const CDataTypeDefString&) = default;

    std::unique_ptr<CDataTypeDef> Clone() const override;
    bool Equals(const CDataTypeDef& other) const override;
    std::wstring GetMaxLengthText() const override;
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

    // The read-only rule (unless skipped), the choices, then the length.
    bool IsValidString(const std::wstring& value, int options) const;

    int32_t MaxLength = 256;
    std::wstring Default;
};
