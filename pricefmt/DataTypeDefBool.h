#pragma once
// A yes/no attribute.

#include "pricefmt/DataTypeDef.h"

class CDataTypeDefBool : public CDataTypeDef
{
public:
    CDataTypeDefBool() : CDataTypeDef(DataTypeBool) {}
    CDataTypeDefBool(const CDataTypeDefBool&) = default;

    std::unique_ptr<CDataTypeDef> Clone() const override;
    bool Equals(const CDataTypeDef& other) const override;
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

    // The read-only rule (unless skipped), then the choices.
    virtual bool ValidateBool(bool value, int options) const;

    bool Default = false;
};
