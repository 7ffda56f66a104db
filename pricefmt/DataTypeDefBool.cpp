#include "pricefmt/DataTypeDefBool.h"

#include "pricefmt/DataTypeDefSection.h"

namespace
{
const wchar_t* BoolText(bool value)
{
    return value ? L"true" : L"false";
}
}

std::unique_ptr<CDataTypeDef> CDataTypeDefBool::Clone() const
{
    return std::make_unique<CDataTypeDefBool>(*this);
}

bool CDataTypeDefBool::Equals(const CDataTypeDef& other) const
{
    const auto* o = dynamic_cast<const CDataTypeDefBool*>(&other);
    return o && CDataTypeDef::Equals(other) && Default == o->Default;
}

std::wstring CDataTypeDefBool::GetDefaultText() const
{
    return BoolText(Default);
}

bool CDataTypeDefBool::GetDisplayText(const PrcFmt::CAttribValueList& values, size_t index, int32_t side,
                                      std::wstring& text, int32_t& textKind) const
{
    const CDataField* field = FetchValue(values, index, side, DataFieldBool);
    bool value;
    if (!field || !field->GetBool(value))
        return false;
    if (FindChoiceName(value, text))
    {
        textKind = DataTypeString;
        return true;
    }
    text = BoolText(value);
    textKind = DataTypeBool;
    return true;
}

bool CDataTypeDefBool::FormatValue(std::wstring& text, const CDataField& field) const
{
    bool value;
    if (field.GetType() != DataFieldBool || !field.GetBool(value))
        return false;
    text = BoolText(value);
    return true;
}

bool CDataTypeDefBool::MakeDefaultValue(CDataField& value) const
{
    return value.SetBool(Default);
}

bool CDataTypeDefBool::ValidateBool(bool value, int options) const
{
    if (!(options & OptionSkipReadOnly) && (Flags & FlagReadOnly) && value != Default)
        return false;
    if (GetControl() && GetControl()->IsChoiceList())
    {
        CDataField field;
        field.SetBool(value);
        return GetControl()->IsValidChoice(field);
    }
    return true;
}

bool CDataTypeDefBool::ValidateValue(const CDataField& field, int options) const
{
    bool value;
    return field.GetType() == DataFieldBool && field.GetBool(value) && ValidateBool(value, options);
}

bool CDataTypeDefBool::Serialise(CBlobField& blob) const
{
    return SerialiseSection(blob, [&] { return blob.WriteInt32(Default ? 1 : 0); });
}

bool CDataTypeDefBool::Deserialise(CBlobField& blob)
{
    return DeserialiseSection(blob, [&] { return blob.ReadBool(Default); });
}

int32_t CDataTypeDefBool::GetSerialisedSize() const
{
    return GetSectionSize(4);
}

bool CDataTypeDefBool::ReadFromFields(const CDataFieldVector& fields, size_t& index)
{
    return ReadRow(fields, index, [&] { return PrcFmt::TakeBoolField(fields, index, Default); });
}
