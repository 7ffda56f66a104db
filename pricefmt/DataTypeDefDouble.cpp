#include "pricefmt/DataTypeDefDouble.h"

#include "foundation/PrecisionDouble.h"
#include "pricefmt/DataTypeDefSection.h"
#include "pricefmt/ValueText.h"

#include <cmath>
#include <cwchar>

namespace
{
constexpr double kTolerance = 1e-7;
}

std::unique_ptr<CDataTypeDef> CDataTypeDefDouble::Clone() const
{
    return std::make_unique<CDataTypeDefDouble>(*this);
}

bool CDataTypeDefDouble::Equals(const CDataTypeDef& other) const
{
    const auto* o = dynamic_cast<const CDataTypeDefDouble*>(&other);
    return o && CDataTypeDef::Equals(other) && MinValue == o->MinValue && MaxValue == o->MaxValue &&
           Default == o->Default && MinNumOfDecimal == o->MinNumOfDecimal && MaxNumOfDecimal == o->MaxNumOfDecimal &&
           MinStepping == o->MinStepping;
}

std::wstring CDataTypeDefDouble::GetDefaultText() const
{
    return PrcFmt::FormatDisplayNumber(Default, 0, 4);
}

std::wstring CDataTypeDefDouble::GetRangeText() const
{
    wchar_t buffer[128];
    std::swprintf(buffer, 128, L"%.4f -> %.4f", MinValue, MaxValue);
    return buffer;
}

std::wstring CDataTypeDefDouble::GetDecimalsText() const
{
    return std::to_wstring(MinNumOfDecimal) + L" -> " + std::to_wstring(MaxNumOfDecimal);
}

bool CDataTypeDefDouble::GetDisplayText(const PrcFmt::CAttribValueList& values, size_t index, int32_t side,
                                        std::wstring& text, int32_t& textKind) const
{
    const CDataField* field = FetchValue(values, index, side, DataFieldDouble);
    double value;
    if (!field || !field->GetDouble(value))
        return false;
    if (FindChoiceName(value, text))
    {
        textKind = DataTypeString;
        return true;
    }
    text = PrcFmt::FormatDisplayNumber(value, MinNumOfDecimal, MaxNumOfDecimal);
    textKind = DataTypeDouble;
    return true;
}

bool CDataTypeDefDouble::FormatValue(std::wstring& text, const CDataField& field) const
{
    double value;
    if (field.GetType() != DataFieldDouble || !field.GetDouble(value))
        return false;
    text = PrcFmt::FormatInvariantNumber(value, MinNumOfDecimal, MaxNumOfDecimal);
    return true;
}

bool CDataTypeDefDouble::MakeDefaultValue(CDataField& value) const
{
    return value.SetDouble(Default);
}

bool CDataTypeDefDouble::IsNumeric() const
{
    return true;
}

bool CDataTypeDefDouble::IsValidDouble(double value, int options) const
{
    if (!(options & OptionSkipReadOnly) && (Flags & FlagReadOnly) && !(std::fabs(value - Default) < kTolerance))
        return false;
    if (GetControl() && GetControl()->IsChoiceList())
    {
        CDataField field;
        field.SetDouble(value);
        return GetControl()->IsValidChoice(field);
    }
    return MinValue <= value && value <= MaxValue && Quintrel_Numeric::IsMultipleWithin(value, MinStepping);
}

bool CDataTypeDefDouble::ValidateValue(const CDataField& field, int options) const
{
    double value;
    return field.GetType() == DataFieldDouble && field.GetDouble(value) && IsValidDouble(value, options);
}

bool CDataTypeDefDouble::Serialise(CBlobField& blob) const
{
    return SerialiseSection(blob, [&] {
        return blob.WriteDouble(MinValue) && blob.WriteDouble(MaxValue) && blob.WriteDouble(Default) &&
               blob.WriteInt32(MinNumOfDecimal) && blob.WriteInt32(MaxNumOfDecimal) && blob.WriteDouble(MinStepping);
    });
}

bool CDataTypeDefDouble::Deserialise(CBlobField& blob)
{
    return DeserialiseSection(blob, [&] {
        return blob.ReadDouble(MinValue) && blob.ReadDouble(MaxValue) && blob.ReadDouble(Default) &&
               blob.ReadInt32(MinNumOfDecimal) && blob.ReadInt32(MaxNumOfDecimal) && blob.ReadDouble(MinStepping);
    });
}

int32_t CDataTypeDefDouble::GetSerialisedSize() const
{
    return GetSectionSize(40);
}

bool CDataTypeDefDouble::ReadFromFields(const CDataFieldVector& fields, size_t& index)
{
    using namespace PrcFmt;
    return ReadRow(fields, index, [&] {
        return TakeDoubleField(fields, index, MinValue) && TakeDoubleField(fields, index, MaxValue) &&
               TakeDoubleField(fields, index, Default) && TakeInt32Field(fields, index, MinNumOfDecimal) &&
               TakeInt32Field(fields, index, MaxNumOfDecimal) && TakeDoubleField(fields, index, MinStepping);
    });
}
