#include "pricefmt/DataTypeDefMultiDateTime.h"

#include "foundation/DateList.h"
#include "pricefmt/DataTypeDefSection.h"
#include "pricefmt/ValueText.h"
#include "records/DateListBlob.h"

namespace
{
constexpr int32_t kMultiDateUtf16Encoding = 3;
}

bool GetDateListValue(const CDataField& field, CDateList& list)
{
    if (field.GetType() != DataFieldSerialisedObject || !field.GetData())
        return false;
    CBlobField blob;
    CDateList read;
    if (!blob.AssignCopy(field.GetData(), field.GetSize(), kMultiDateUtf16Encoding) || !ReadFromBlob(blob, read))
        return false;
    list = std::move(read);
    return true;
}

bool SetDateListValue(CDataField& field, const CDateList& list)
{
    CBlobField measure(nullptr, kMultiDateUtf16Encoding);
    CBlobField blob(GetSerialisedSize(measure, list), nullptr, kMultiDateUtf16Encoding);
    const uint8_t* bytes;
    uint32_t size;
    return WriteToBlob(blob, list) && blob.GetBuffer(bytes, size) &&
           field.SetValue(DataFieldSerialisedObject, blob.GetPosition(), bytes);
}

std::unique_ptr<CDataTypeDef> CDataTypeDefMultiDateTime::Clone() const
{
    return std::make_unique<CDataTypeDefMultiDateTime>(*this);
}

bool CDataTypeDefMultiDateTime::Equals(const CDataTypeDef& other) const
{
    const auto* o = dynamic_cast<const CDataTypeDefMultiDateTime*>(&other);
    return o && CDataTypeDef::Equals(other) && DefaultText == o->DefaultText && Separator == o->Separator &&
           Default == o->Default && MinValue == o->MinValue && MaxValue == o->MaxValue && MinItems == o->MinItems && MaxItems == o->MaxItems;
}

std::wstring CDataTypeDefMultiDateTime::GetDefaultText() const
{
    if (!DefaultText.empty())
        return DefaultText;
    return PrcFmt::FormatDatePattern(Default, L"%d-%b-%Y");
}

std::wstring CDataTypeDefMultiDateTime::GetRangeText() const
{
    return PrcFmt::FormatCompactDate(MinValue) + L" -> " + PrcFmt::FormatCompactDate(MaxValue);
}

bool CDataTypeDefMultiDateTime::GetDisplayText(const PrcFmt::CAttribValueList& values, size_t index, int32_t side,
                                               std::wstring& text, int32_t& textKind) const
{
    const CDataField* field = FetchValue(values, index, side, DataFieldSerialisedObject);
    CDateList list;
    if (!field || !GetDateListValue(*field, list))
        return false;
    textKind = DataTypeMultiDateTime;
    const auto& dates = list.GetDates();
    if (dates.empty())
        text = DefaultText;
    else if (dates.size() == 1 && !DefaultText.empty() && Default == dates.front().GetDate())
        text = DefaultText;
    else
    {
        std::wstring joined;
        list.Format(joined);
        text = joined;
    }
    return true;
}

bool CDataTypeDefMultiDateTime::FormatValue(std::wstring& text, const CDataField& field) const
{
    CDateList list;
    if (!GetDateListValue(field, list))
        return false;
    std::wstring joined;
    for (const CPartialDate& date : list.GetDates())
        joined += L" " + PrcFmt::FormatDashedDate(date.GetDate());
    text = joined.empty() ? joined : joined.substr(1);
    return true;
}

bool CDataTypeDefMultiDateTime::MakeDefaultValue(CDataField& value) const
{
    CDateList list(L"/");
    list.GetDates().emplace_back(Default, kDefaultParts);
    return SetDateListValue(value, list);
}

bool CDataTypeDefMultiDateTime::ValidateValue(const CDataField& field, int options) const
{
    CDateList list;
    if (!GetDateListValue(field, list))
        return false;
    const auto& dates = list.GetDates();
    if (!(options & OptionSkipReadOnly) && (Flags & FlagReadOnly) &&
        (dates.size() != 1 || Default != dates.front().GetDate() ||
         dates.front().GetFlags() != kDefaultParts))
        return false;
    if (GetControl() && GetControl()->IsChoiceList())
        return GetControl()->IsValidChoice(field);
    const auto count = static_cast<int64_t>(dates.size());
    if (count < MinItems || count > MaxItems)
        return false;
    for (const CPartialDate& date : dates)
    {
        const CSystemTime day(date.GetDate());
        if (day < MinValue || day > MaxValue)
            return false;
    }
    return true;
}

bool CDataTypeDefMultiDateTime::Serialise(CBlobField& blob) const
{
    return SerialiseSection(blob, [&] {
        return blob.WriteString(DefaultText) && blob.WriteString(Separator) && blob.WriteSystemTime(Default) &&
               blob.WriteSystemTime(MinValue) && blob.WriteSystemTime(MaxValue) && blob.WriteInt32(MinItems) &&
               blob.WriteInt32(MaxItems);
    });
}

bool CDataTypeDefMultiDateTime::Deserialise(CBlobField& blob)
{
    return DeserialiseSection(blob, [&] {
        return blob.ReadString(DefaultText) && blob.ReadString(Separator) && blob.ReadSystemTime(Default) &&
               blob.ReadSystemTime(MinValue) && blob.ReadSystemTime(MaxValue) && blob.ReadInt32(MinItems) &&
               blob.ReadInt32(MaxItems);
    });
}

int32_t CDataTypeDefMultiDateTime::GetSerialisedSize() const
{
    return GetSectionSize(GetBlobStringSize(DefaultText) + GetBlobStringSize(Separator) + 3 * kBlobSystemTimeSize + 8);
}

bool CDataTypeDefMultiDateTime::ReadFromFields(const CDataFieldVector& fields, size_t& index)
{
    using namespace PrcFmt;
    return ReadRow(fields, index, [&] {
        return TakeStringField(fields, index, DefaultText) && TakeStringField(fields, index, Separator) &&
               TakeDateTimeField(fields, index, Default) && TakeDateTimeField(fields, index, MinValue) &&
               TakeDateTimeField(fields, index, MaxValue) && TakeInt32Field(fields, index, MinItems) &&
               TakeInt32Field(fields, index, MaxItems);
    });
}
