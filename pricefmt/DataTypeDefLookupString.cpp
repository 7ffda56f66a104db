#include "pricefmt/DataTypeDefLookupString.h"

#include "pricefmt/DataTypeDefSection.h"

#include <algorithm>

std::unique_ptr<CDataTypeDef> CDataTypeDefLookupString::Clone() const
{
    return std::make_unique<CDataTypeDefLookupString>(*this);
}

std::wstring CDataTypeDefLookupString::GetDefaultText() const
{
    return Default;
}

std::wstring CDataTypeDefLookupString::GetMaxLengthText() const
{
    return std::to_wstring(MaxLength);
}

bool CDataTypeDefLookupString::GetDisplayText(const PrcFmt::CAttribValueList& values, size_t index, int32_t side,
                                              std::wstring& text, int32_t& textKind) const
{
    const CDataField* field = FetchValue(values, index, side, DataFieldString);
    std::wstring value;
    if (!field || !field->GetString(value))
        return false;
    text = value.substr(0, static_cast<size_t>(std::max<int32_t>(MaxLength, 0)));
    textKind = DataTypeLookupString;
    return true;
}

bool CDataTypeDefLookupString::MakeDefaultValue(CDataField& value) const
{
    return value.SetString(Default);
}

bool CDataTypeDefLookupString::ValidateValue(const CDataField&, int) const
{
    return true;
}

bool CDataTypeDefLookupString::Serialise(CBlobField& blob) const
{
    return SerialiseSection(blob, [&] {
        return blob.WriteInt32(MaxLength) && blob.WriteString(Default) && blob.WriteInt32(LookupKind);
    });
}

bool CDataTypeDefLookupString::Deserialise(CBlobField& blob)
{
    return DeserialiseSection(blob, [&] {
        return blob.ReadInt32(MaxLength) && blob.ReadString(Default) && blob.ReadInt32(LookupKind);
    });
}

int32_t CDataTypeDefLookupString::GetSerialisedSize() const
{
    return GetSectionSize(8 + GetBlobStringSize(Default));
}

bool CDataTypeDefLookupString::ReadFromFields(const CDataFieldVector& fields, size_t& index)
{
    using namespace PrcFmt;
    return ReadRow(fields, index, [&] {
        return TakeInt32Field(fields, index, MaxLength) && TakeStringField(fields, index, Default) &&
               TakeInt32Field(fields, index, LookupKind);
    });
}
