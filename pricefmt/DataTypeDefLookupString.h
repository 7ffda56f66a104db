#pragma once
// A text attribute whose values come from a server lookup: every value is
// accepted, shown cut to its maximum length, and its definitions compare on
// their common parts only.

#include "pricefmt/DataTypeDef.h"

class CDataTypeDefLookupString : public CDataTypeDef
{
public:
    CDataTypeDefLookupString() : CDataTypeDef(DataTypeLookupString) {}
    CDataTypeDefLookupString(const CDataTypeDefLookupString&) = default;

    std::unique_ptr<CDataTypeDef> Clone() const override;
    std::wstring GetMaxLengthText() const override;
    std::wstring GetDefaultText() const override;
    bool GetDisplayText(const PrcFmt::CAttribValueList& values, size_t index, int32_t side, std::wstring& text,
                        int32_t& textKind) const override;
    bool MakeDefaultValue(CDataField& value) const override;
    bool Deserialise(CBlobField& blob) override;
    bool ReadFromFields(const CDataFieldVector& fields, size_t& index) override;
    int32_t GetSerialisedSize() const override;
    bool Serialise(CBlobField& blob) const override;
    bool ValidateValue(const CDataField& value, int options) const override;

    int32_t MaxLength = 256;
    std::wstring Default;
    int32_t LookupKind = 1;
};
