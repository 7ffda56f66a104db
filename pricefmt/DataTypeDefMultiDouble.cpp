#include "pricefmt/DataTypeDefMultiDouble.h"

#include "foundation/PrecisionDouble.h"
#include "pricefmt/DataTypeDefSection.h"
#include "pricefmt/ValueText.h"

#include <cmath>

namespace
{
constexpr double kMultiDoubleTolerance = 1e-7;
// The least an item definition's stream section takes: its length word and
// version byte.
constexpr uint32_t kMinItemSectionSize = 5;

bool GetItems(const CDataField& field, std::vector<double>& items)
{
    items.clear();
    return field.GetType() == DataFieldDoubleList && field.GetDoubleList(items);
}
}

std::unique_ptr<CDataTypeDef> CDataTypeDefMultiDouble::Clone() const
{
    return std::make_unique<CDataTypeDefMultiDouble>(*this);
}

bool CDataTypeDefMultiDouble::Equals(const CDataTypeDef& other) const
{
    const auto* o = dynamic_cast<const CDataTypeDefMultiDouble*>(&other);
    if (!o || !CDataTypeDef::Equals(other) || DefaultText != o->DefaultText || Separator != o->Separator ||
        MinValue != o->MinValue || MaxValue != o->MaxValue || Default != o->Default ||
        MinNumOfDecimal != o->MinNumOfDecimal || MaxNumOfDecimal != o->MaxNumOfDecimal ||
        MinStepping != o->MinStepping || MinItems != o->MinItems || MaxItems != o->MaxItems ||
        ItemDefinitions.size() != o->ItemDefinitions.size())
        return false;
    // Item definitions compare by their common parts only.
    for (size_t i = 0; i < ItemDefinitions.size(); ++i)
        if (!ItemDefinitions[i].CDataTypeDef::Equals(o->ItemDefinitions[i]))
            return false;
    return true;
}

std::wstring CDataTypeDefMultiDouble::GetDefaultText() const
{
    if (!DefaultText.empty())
        return DefaultText;
    return PrcFmt::FormatDisplayNumber(Default, MinNumOfDecimal, MaxNumOfDecimal);
}

std::wstring CDataTypeDefMultiDouble::GetRangeText() const
{
    return {};
}

std::wstring CDataTypeDefMultiDouble::GetDecimalsText() const
{
    return {};
}

bool CDataTypeDefMultiDouble::GetDisplayText(const PrcFmt::CAttribValueList& values, size_t index, int32_t side,
                                             std::wstring& text, int32_t& textKind) const
{
    const CDataField* field = FetchValue(values, index, side, DataFieldDoubleList);
    std::vector<double> items;
    if (!field || !GetItems(*field, items))
        return false;
    textKind = DataTypeMultiDouble;
    if (items.size() == 1)
    {
        text = items.front() == Default ? GetDefaultText()
                                        : PrcFmt::FormatDisplayNumber(items.front(), MinNumOfDecimal, MaxNumOfDecimal);
        return true;
    }
    std::wstring joined;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (i)
            joined += Separator;
        joined += PrcFmt::FormatDisplayNumber(items[i], MinNumOfDecimal, MaxNumOfDecimal);
    }
    text = joined;
    return true;
}

bool CDataTypeDefMultiDouble::FormatValue(std::wstring& text, const CDataField& field) const
{
    std::vector<double> items;
    if (!GetItems(field, items))
        return false;
    std::wstring joined;
    for (double item : items)
        joined += L" " + PrcFmt::FormatInvariantNumber(item, MinNumOfDecimal, MaxNumOfDecimal);
    text = joined.empty() ? joined : joined.substr(1);
    return true;
}

bool CDataTypeDefMultiDouble::MakeDefaultValue(CDataField& value) const
{
    return value.SetDoubleList({Default});
}

bool CDataTypeDefMultiDouble::ValidateValue(const CDataField& field, int options) const
{
    std::vector<double> items;
    if (!GetItems(field, items))
        return false;
    if (!(options & OptionSkipReadOnly) && (Flags & FlagReadOnly) &&
        (items.empty() || !(std::fabs(items.front() - Default) < kMultiDoubleTolerance)))
        return false;
    if (GetControl() && GetControl()->IsChoiceList())
        return GetControl()->IsValidChoice(field);
    const auto count = static_cast<int64_t>(items.size());
    if (count < MinItems || count > MaxItems)
        return false;
    for (double item : items)
        if (item < MinValue || item > MaxValue || !Quintrel_Numeric::IsMultipleWithin(item, MinStepping))
            return false;
    return true;
}

bool CDataTypeDefMultiDouble::Serialise(CBlobField& blob) const
{
    return SerialiseSection(blob, [&] {
        if (!blob.WriteString(DefaultText) || !blob.WriteString(Separator) || !blob.WriteDouble(MinValue) ||
            !blob.WriteDouble(MaxValue) || !blob.WriteDouble(Default) || !blob.WriteInt32(MinNumOfDecimal) ||
            !blob.WriteInt32(MaxNumOfDecimal) || !blob.WriteDouble(MinStepping) || !blob.WriteInt32(MinItems) ||
            !blob.WriteInt32(MaxItems) || !blob.WriteUInt32(static_cast<uint32_t>(ItemDefinitions.size())))
            return false;
        for (const CDataTypeDefDouble& item : ItemDefinitions)
            if (!item.Serialise(blob))
                return false;
        return true;
    });
}

bool CDataTypeDefMultiDouble::Deserialise(CBlobField& blob)
{
    return DeserialiseSection(blob, [&] {
        uint32_t count;
        if (!blob.ReadString(DefaultText) || !blob.ReadString(Separator) || !blob.ReadDouble(MinValue) ||
            !blob.ReadDouble(MaxValue) || !blob.ReadDouble(Default) || !blob.ReadInt32(MinNumOfDecimal) ||
            !blob.ReadInt32(MaxNumOfDecimal) || !blob.ReadDouble(MinStepping) || !blob.ReadInt32(MinItems) ||
            !blob.ReadInt32(MaxItems) || !blob.ReadUInt32(count))
            return false;
        ItemDefinitions.clear();
        // An item is appended whatever its own read answers, so a count the
        // bytes left cannot hold is refused before the loop.
        if (static_cast<uint64_t>(count) * kMinItemSectionSize > blob.GetRemaining())
            return false;
        // Items are appended as they read. An item that fails to read is
        // kept, as the list's read does not depend on its items, but the
        // walk ends there: a few bytes of broken sections cannot make a
        // definition of every count, so memory follows the items present.
        for (uint32_t i = 0; i < count; ++i)
        {
            ItemDefinitions.emplace_back();
            if (!ItemDefinitions.back().Deserialise(blob))
                break;
        }
        return true;
    });
}

int32_t CDataTypeDefMultiDouble::GetSerialisedSize() const
{
    uint32_t size = 52 + GetBlobStringSize(DefaultText) + GetBlobStringSize(Separator);
    for (const CDataTypeDefDouble& item : ItemDefinitions)
        size += static_cast<uint32_t>(item.GetSerialisedSize());
    return GetSectionSize(size);
}

bool CDataTypeDefMultiDouble::ReadFromFields(const CDataFieldVector& fields, size_t& index)
{
    using namespace PrcFmt;
    return ReadRow(fields, index, [&] {
        uint32_t count;
        if (!TakeStringField(fields, index, DefaultText) || !TakeStringField(fields, index, Separator) ||
            !TakeDoubleField(fields, index, MinValue) || !TakeDoubleField(fields, index, MaxValue) ||
            !TakeDoubleField(fields, index, Default) || !TakeInt32Field(fields, index, MinNumOfDecimal) ||
            !TakeInt32Field(fields, index, MaxNumOfDecimal) || !TakeDoubleField(fields, index, MinStepping) ||
            !TakeInt32Field(fields, index, MinItems) || !TakeInt32Field(fields, index, MaxItems) ||
            !TakeUInt32Field(fields, index, count))
            return false;
        ItemDefinitions.clear();
        // Every item takes fields of its own: a count beyond the fields left
        // is refused before the loop.
        if (count > FieldsLeft(fields, index))
            return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            ItemDefinitions.emplace_back();
            if (!ItemDefinitions.back().ReadFromFields(fields, index))
                break;
        }
        return true;
    });
}
