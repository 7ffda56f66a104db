#include "pricefmt/DataTypeDefInteger.h"

#include "pricefmt/DataTypeDefSection.h"

#include <string>

std::unique_ptr<CDataTypeDef> CDataTypeDefInteger::Clone() const
{
    return std::make_unique<CDataTypeDefInteger>(*this);
}

bool CDataTypeDefInteger::Equals(const CDataTypeDef& other) const
{
    const auto* o = dynamic_cast<const CDataTypeDefInteger*>(&other);
    return o && CDataTypeDef::Equals(other) && MinValue == o->MinValue && MaxValue == o->MaxValue &&
           Default == o->Default && MinStepping == o->MinStepping;
}

std::wstring CDataTypeDefInteger::GetDefaultText() const
{
    return std::to_wstring(Default);
}

std::wstring CDataTypeDefInteger::GetRangeText() const
{
    return std::to_wstring(MinValue) + L" -> " + std::to_wstring(MaxValue);
}

bool CDataTypeDefInteger::GetDisplayText(const PrcFmt::CAttribValueList& values, size_t index, int32_t side,
                                         std::wstring& text, int32_t& textKind) const
{
    const CDataField* field = FetchValue(values, index, side, DataFieldInt32);
    int32_t value;
    if (!field || !field->GetInt32(value))
        return false;
    if (FindChoiceName(value, text))
    {
        textKind = DataTypeString;
        return true;
    }
    text = std::to_wstring(value);
    textKind = DataTypeInteger;
    return true;
}

bool CDataTypeDefInteger::FormatValue(std::wstring& text, const CDataField& field) const
{
    int32_t value;
    if (field.GetType() != DataFieldInt32 || !field.GetInt32(value))
        return false;
    text = std::to_wstring(value);
    return true;
}

bool CDataTypeDefInteger::MakeDefaultValue(CDataField& value) const
{
    return value.SetInt32(Default);
}

bool CDataTypeDefInteger::IsNumeric() const
{
    return true;
}

bool CDataTypeDefInteger::IsValidInteger(int32_t value, int options) const
{
    if (!(options & OptionSkipReadOnly) && (Flags & FlagReadOnly) && value != Default)
        return false;
    if (GetControl() && GetControl()->IsChoiceList())
    {
        CDataField field;
        field.SetInt32(value);
        return GetControl()->IsValidChoice(field);
    }
    // Multiples of the step counted from zero, not from the minimum.
    return MinValue <= value && value <= MaxValue && MinStepping > 0 && value % MinStepping == 0;
}

bool CDataTypeDefInteger::ValidateValue(const CDataField& field, int options) const
{
    int32_t value;
    return field.GetType() == DataFieldInt32 && field.GetInt32(value) && IsValidInteger(value, options);
}

bool CDataTypeDefInteger::Serialise(CBlobField& blob) const
{
    return SerialiseSection(blob, [&] {
        return blob.WriteInt32(MinValue) && blob.WriteInt32(MaxValue) && blob.WriteInt32(Default) &&
               blob.WriteInt32(MinStepping);
    });
}

bool CDataTypeDefInteger::Deserialise(CBlobField& blob)
{
    return DeserialiseSection(blob, [&] {
        return blob.ReadInt32(MinValue) && blob.ReadInt32(MaxValue) && blob.ReadInt32(Default) &&
               blob.ReadInt32(MinStepping);
    });
}

int32_t CDataTypeDefInteger::GetSerialisedSize() const
{
    return GetSectionSize(16);
}

bool CDataTypeDefInteger::ReadFromFields(const CDataFieldVector& fields, size_t& index)
{
    using namespace PrcFmt;
    return ReadRow(fields, index, [&] {
        return TakeInt32Field(fields, index, MinValue) && TakeInt32Field(fields, index, MaxValue) &&
               TakeInt32Field(fields, index, Default) && TakeInt32Field(fields, index, MinStepping);
    });
}
