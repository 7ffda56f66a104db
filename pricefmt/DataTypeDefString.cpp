#include "pricefmt/DataTypeDefString.h"

#include "pricefmt/DataTypeDefSection.h"

#include <algorithm>

namespace
{
std::wstring CutToLength(const std::wstring& text, int32_t maxLength)
{
    return text.substr(0, static_cast<size_t>(std::max<int32_t>(maxLength, 0)));
}
}

std::unique_ptr<CDataTypeDef> CDataTypeDefString::Clone() const
{
    return std::make_unique<CDataTypeDefString>(*this);
}

bool CDataTypeDefString::Equals(const CDataTypeDef& other) const
{
    const auto* o = dynamic_cast<const CDataTypeDefString*>(&other);
    return o && CDataTypeDef::Equals(other) && MaxLength == o->MaxLength && Default == o->Default;
}

std::wstring CDataTypeDefString::GetDefaultText() const
{
    return Default;
}

std::wstring CDataTypeDefString::GetMaxLengthText() const
{
    return std::to_wstring(MaxLength);
}

bool CDataTypeDefString::GetDisplayText(const PrcFmt::CAttribValueList& values, size_t index, int32_t side,
                                        std::wstring& text, int32_t& textKind) const
{
    const CDataField* field = FetchValue(values, index, side, DataFieldString);
    std::wstring value;
    if (!field || !field->GetString(value))
        return false;
    if (!FindChoiceName(value, text))
        text = CutToLength(value, MaxLength);
    textKind = DataTypeString;
    return true;
}

bool CDataTypeDefString::FormatValue(std::wstring& text, const CDataField& field) const
{
    std::wstring value;
    if (field.GetType() != DataFieldString || !field.GetString(value))
        return false;
    text = value;
    return true;
}

bool CDataTypeDefString::MakeDefaultValue(CDataField& value) const
{
    return value.SetString(Default);
}

bool CDataTypeDefString::IsValidString(const std::wstring& value, int options) const
{
    if (!(options & OptionSkipReadOnly) && (Flags & FlagReadOnly) && value != Default)
        return false;
    if (GetControl() && GetControl()->IsChoiceList())
    {
        CDataField field;
        field.SetString(value);
        return GetControl()->IsValidChoice(field);
    }
    return MaxLength >= 0 && value.size() <= static_cast<size_t>(MaxLength);
}

bool CDataTypeDefString::ValidateValue(const CDataField& field, int options) const
{
    std::wstring value;
    return field.GetType() == DataFieldString && field.GetString(value) && IsValidString(value, options);
}

bool CDataTypeDefString::Serialise(CBlobField& blob) const
{
    return SerialiseSection(blob, [&] { return blob.WriteInt32(MaxLength) && blob.WriteString(Default); });
}

bool CDataTypeDefString::Deserialise(CBlobField& blob)
{
    return DeserialiseSection(blob, [&] { return blob.ReadInt32(MaxLength) && blob.ReadString(Default); });
}

int32_t CDataTypeDefString::GetSerialisedSize() const
{
    return GetSectionSize(4 + GetBlobStringSize(Default));
}

bool CDataTypeDefString::ReadFromFields(const CDataFieldVector& fields, size_t& index)
{
    using namespace PrcFmt;
    return ReadRow(fields, index,
                   [&] { return TakeInt32Field(fields, index, MaxLength) && TakeStringField(fields, index, Default); });
}
