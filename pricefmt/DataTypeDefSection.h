#pragma once
// The section helpers that the definition kinds build their stream and row
// forms from. Included by the kinds' sources only.

#include "pricefmt/DataTypeControlChoicesList.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/FieldReads.h"
#include "records/BlobField.h"

// The kind version written, and the size of the section's own length word
// and version byte.
constexpr uint8_t kDataTypeKindVersion = 1;
constexpr uint32_t kDataTypeSectionHeader = 5;

template <typename T> bool CDataTypeDef::FindChoiceName(const T& value, std::wstring& name) const
{
    const auto* list = dynamic_cast<const CDataTypeControlChoicesList<T>*>(m_control.get());
    if (!list)
        return false;
    const auto* choice = list->FindChoice(value);
    if (!choice)
        return false;
    name = choice->name;
    return true;
}

template <typename WriteKind> bool CDataTypeDef::SerialiseSection(CBlobField& blob, WriteKind writeKind) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kDataTypeKindVersion) && SerialiseCommon(blob) && writeKind();
}

template <typename ReadKind> bool CDataTypeDef::DeserialiseSection(CBlobField& blob, ReadKind readKind)
{
    CBlobField::CReadableBloblet section(blob);
    return section.IsValid() && BeginSection(blob) && DeserialiseCommon(blob) && readKind();
}

template <typename ReadKind>
bool CDataTypeDef::ReadRow(const CDataFieldVector& fields, size_t& index, ReadKind readKind)
{
    uint8_t version;
    return ReadCommonFromFields(fields, index) && PrcFmt::TakeByteField(fields, index, version) && version != 0 &&
           readKind();
}
