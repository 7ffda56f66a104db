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
    return o && CDataTypeDef::Equals(other) && PrcFmt::SameDateTime(Default, o->Default) &&
           PrcFmt::SameDateTime(MinValue, o->MinValue) && PrcFmt::SameDateTime(MaxValue, o->MaxValue) &&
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
    SYSTEMTIME value;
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
    SYSTEMTIME value;
    if (field.GetType() != DataFieldSystemTime || !field.GetSystemTime(value))
        return false;
    text = PrcFmt::FormatDashedDate(value);
    return true;
}

SYSTEMTIME CDataTypeDefDateTime::Today()
{
    SYSTEMTIME today = platform::GetSystemTime();
    today.wHour = today.wMinute = today.wSecond = today.wMilliseconds = 0;
    return today;
}

bool CDataTypeDefDateTime::MakeDefaultValue(CDataField& value) const
{
    return value.SetSystemTime(GetDefaultToToday() ? Today() : Default);
}

bool CDataTypeDefDateTime::IsDefaultDate(const SYSTEMTIME& value) const
{
    return PrcFmt::SameDateTime(value, Default) || (GetDefaultToToday() && PrcFmt::SameDateTime(value, Today()));
}

bool CDataTypeDefDateTime::IsValidDate(const SYSTEMTIME& value, int options) const
{
    if (!(options & OptionSkipReadOnly) && (Flags & FlagReadOnly) && !IsDefaultDate(value))
        return false;
    if (GetControl() && GetControl()->IsChoiceList())
    {
        CDataField field;
        field.SetSystemTime(value);
        return GetControl()->IsValidChoice(field);
    }
    return PrcFmt::CompareDateTimes(MinValue, value) <= 0 && PrcFmt::CompareDateTimes(value, MaxValue) <= 0;
}

bool CDataTypeDefDateTime::ValidateValue(const CDataField& field, int options) const
{
    SYSTEMTIME value;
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
