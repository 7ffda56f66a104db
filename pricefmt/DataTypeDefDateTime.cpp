#include "pricefmt/DataTypeDefDateTime.h"

#include "pricefmt/DataTypeDefSection.h"
#include "pricefmt/ValueText.h"

namespace
{
bool IsValidDateValue(const SYSTEMTIME& value)
{
    SYSTEMTIME day = value;
    day.wHour = day.wMinute = day.wSecond = day.wMilliseconds = 0;
    return platform::IsValidSystemTime(day);
}
}

std::unique_ptr<CDataTypeDef> CDataTypeDefDateTime::Clone() const
{
    return std::make_unique<CDataTypeDefDateTime>(*this);
}

bool CDataTypeDefDateTime::Equals(const CDataTypeDef& other) const
{
    const auto* o = dynamic_cast<const CDataTypeDefDateTime*>(&other);
    return o && CDataTypeDef::Equals(other) && Default == o->Default && MinValue == o->MinValue &&
           MaxValue == o->MaxValue &&
           DateTimeFlags == o->DateTimeFlags;
}

std::wstring CDataTypeDefDateTime::GetDefaultText() const
{
    return PrcFmt::FormatCompactDate(Default);
}

std::wstring CDataTypeDefDateTime::GetRangeText() const
{
    return PrcFmt::FormatCompactDate(MinValue) + L" -> " + PrcFmt::FormatCompactDate(MaxValue);
}

bool CDataTypeDefDateTime::GetDisplayText(const PrcFmt::CAttribValueList& values, size_t index, int32_t side,
                                          std::wstring& text, int32_t& textKind) const
{
    const CDataField* field = FetchValue(values, index, side, DataFieldSystemTime);
    CSystemTime value;
    if (!field || !field->GetSystemTime(value))
        return false;
    textKind = DataTypeDateTime;
    if (!IsValidDateValue(value))
    {
        text = L"Invalid DateTime";
        return true;
    }
    std::wstring shown = PrcFmt::FormatDatePattern(value, Format);
    if (shown.empty())
        shown = PrcFmt::FormatUserShortDate(value);
    text = shown;
    return true;
}

bool CDataTypeDefDateTime::FormatValue(std::wstring& text, const CDataField& field) const
{
    CSystemTime value;
    if (field.GetType() != DataFieldSystemTime || !field.GetSystemTime(value))
        return false;
    text = PrcFmt::FormatDashedDate(value);
    return true;
}

CSystemTime CDataTypeDefDateTime::Today()
{
    CSystemTime today = CSystemTime::Now();
    today.TruncateToDate();
    return today;
}

bool CDataTypeDefDateTime::MakeDefaultValue(CDataField& value) const
{
    return value.SetSystemTime(GetDefaultToToday() ? Today() : Default);
}

bool CDataTypeDefDateTime::IsDefaultDate(const CSystemTime& value) const
{
    return value == Default || (GetDefaultToToday() && value == Today());
}

bool CDataTypeDefDateTime::IsValidDate(const CSystemTime& value, int options) const
{
    if (!(options & OptionSkipReadOnly) && (Flags & FlagReadOnly) && !IsDefaultDate(value))
        return false;
    if (GetControl() && GetControl()->IsChoiceList())
    {
        CDataField field;
        field.SetSystemTime(value);
        return GetControl()->IsValidChoice(field);
    }
    return MinValue <= value && value <= MaxValue;
}

bool CDataTypeDefDateTime::ValidateValue(const CDataField& field, int options) const
{
    CSystemTime value;
    return field.GetType() == DataFieldSystemTime && field.GetSystemTime(value) && IsValidDate(value, options);
}

bool CDataTypeDefDateTime::Serialise(CBlobField& blob) const
{
    return SerialiseSection(blob, [&] {
        return blob.WriteSystemTime(Default) && blob.WriteSystemTime(MinValue) && blob.WriteSystemTime(MaxValue) &&
               blob.WriteInt16(static_cast<int16_t>(DateTimeFlags));
    });
}

bool CDataTypeDefDateTime::Deserialise(CBlobField& blob)
{
    return DeserialiseSection(blob, [&] {
        int16_t flags;
        if (!blob.ReadSystemTime(Default) || !blob.ReadSystemTime(MinValue) || !blob.ReadSystemTime(MaxValue) ||
            !blob.ReadInt16(flags))
            return false;
        DateTimeFlags = static_cast<uint16_t>(flags);
        return true;
    });
}

int32_t CDataTypeDefDateTime::GetSerialisedSize() const
{
    return GetSectionSize(3 * kBlobSystemTimeSize + 2);
}

bool CDataTypeDefDateTime::ReadFromFields(const CDataFieldVector& fields, size_t& index)
{
    using namespace PrcFmt;
    return ReadRow(fields, index, [&] {
        return TakeDateTimeField(fields, index, Default) && TakeDateTimeField(fields, index, MinValue) &&
               TakeDateTimeField(fields, index, MaxValue) && TakeWordField(fields, index, DateTimeFlags);
    });
}
