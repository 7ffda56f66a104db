#include "pricefmt/DefinitionXml.h"

#include "pricefmt/DataTypeControlChoicesList.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefDateTime.h"
#include "pricefmt/DataTypeDefDouble.h"
#include "pricefmt/DataTypeDefInteger.h"
#include "pricefmt/DataTypeDefString.h"
#include "pricefmt/ValueText.h"

namespace PrcFmt
{
namespace
{
using Tag = CXMLDataFormat::CXMLTag;

// Bounds and choice values of doubles: at most seven decimals, classic locale.
std::wstring NumberText(double value)
{
    return FormatInvariantNumber(value, 0, 7);
}

Tag& AddChild(Tag& parent, const wchar_t* name)
{
    auto child = std::make_unique<Tag>(name, parent.GetFormatFlags());
    Tag& added = *child;
    parent.AddChild(std::move(child));
    return added;
}

const wchar_t* ControlKindText(int32_t kind)
{
    switch (kind)
    {
    case CDataTypeControl::KindText: return L"Text";
    case CDataTypeControl::KindCheckbox: return L"Checkbox";
    case CDataTypeControl::KindListbox: return L"Listbox";
    case CDataTypeControl::KindCombobox: return L"Combobox";
    case CDataTypeControl::KindCalendar: return L"Calendar";
    case CDataTypeControl::KindDateTime: return L"DateTime";
    default: return L"";
    }
}

std::wstring ChoiceValueText(int32_t value) { return std::to_wstring(value); }
std::wstring ChoiceValueText(double value) { return NumberText(value); }
std::wstring ChoiceValueText(const std::wstring& value) { return value; }
std::wstring ChoiceValueText(bool value) { return value ? L"true" : L"false"; }
std::wstring ChoiceValueText(const CSystemTime& value) { return FormatCompactDate(value); }

// The control's type text and choices when it is a choice list over T.
template <typename T> bool WriteChoices(const CDataTypeControl& control, const wchar_t* typeName, Tag& element)
{
    const auto* list = dynamic_cast<const CDataTypeControlChoicesList<T>*>(&control);
    if (!list)
        return false;
    element.SetAttribute(L"Type", std::wstring(ControlKindText(control.GetKind())) + typeName);
    Tag& choices = AddChild(element, L"CHOICES");
    for (const auto& choice : list->GetChoices())
    {
        Tag& entry = AddChild(choices, L"CHOICE");
        entry.SetAttribute(L"Name", choice.name);
        entry.SetAttribute(L"Value", ChoiceValueText(choice.value));
    }
    return true;
}

void WriteControl(const CDataTypeControl& control, Tag& element)
{
    if (WriteChoices<int32_t>(control, L"Integer", element) || WriteChoices<double>(control, L"Double", element) ||
        WriteChoices<std::wstring>(control, L"String", element) ||
        WriteChoices<bool>(control, L"Boolean", element) || WriteChoices<CSystemTime>(control, L"DateTime", element))
        return;
    element.SetAttribute(L"Type", ControlKindText(control.GetKind()));
}

void WriteKindAttributes(const CDataTypeDef& def, Tag& element)
{
    if (const auto* integer = dynamic_cast<const CDataTypeDefInteger*>(&def))
    {
        element.SetIntAttribute(L"MinValue", integer->MinValue);
        element.SetIntAttribute(L"MaxValue", integer->MaxValue);
        element.SetIntAttribute(L"MinStepping", integer->MinStepping);
    }
    else if (const auto* real = dynamic_cast<const CDataTypeDefDouble*>(&def))
    {
        element.SetAttribute(L"MinValue", NumberText(real->MinValue));
        element.SetAttribute(L"MaxValue", NumberText(real->MaxValue));
        element.SetAttribute(L"MinStepping", NumberText(real->MinStepping));
        element.SetIntAttribute(L"MinNumOfDecimal", real->MinNumOfDecimal);
        element.SetIntAttribute(L"MaxNumOfDecimal", real->MaxNumOfDecimal);
    }
    else if (const auto* text = dynamic_cast<const CDataTypeDefString*>(&def))
    {
        element.SetIntAttribute(L"MaxLength", text->MaxLength);
    }
    else if (const auto* date = dynamic_cast<const CDataTypeDefDateTime*>(&def))
    {
        element.SetAttribute(L"MinValue", FormatCompactDate(date->MinValue));
        element.SetAttribute(L"Format", date->Format);
        element.SetAttribute(L"MaxValue", FormatCompactDate(date->MaxValue));
        AddChild(element, L"DATETIMEFLAGS").SetIntAttribute(L"DefaultToToday", date->GetDefaultToToday() ? 1 : 0);
    }
}

void WriteFlags(uint32_t flags, Tag& element)
{
    static const std::pair<const wchar_t*, uint32_t> names[] = {
        {L"UseInMatching", CDataTypeDef::FlagUseInMatching},
        {L"Read-only", CDataTypeDef::FlagReadOnly},
        {L"IncreasesAreMarketNeutral", CDataTypeDef::FlagIncreasesAreMarketNeutral},
        {L"DecreasesAreMarketNeutral", CDataTypeDef::FlagDecreasesAreMarketNeutral},
        {L"Private", CDataTypeDef::FlagPrivate},
        {L"DisallowUserDefaults", CDataTypeDef::FlagDisallowUserDefaults},
        {L"AffectsSettlementPrice", CDataTypeDef::FlagAffectsSettlementPrice},
        {L"FlipOnReverseLeg", CDataTypeDef::FlagFlipOnReverseLeg},
    };
    Tag& tag = AddChild(element, L"FLAGS");
    for (const auto& [name, bit] : names)
        tag.SetIntAttribute(name, (flags & bit) ? 1 : 0);
}
}

void WriteDefinitionXml(const CDataTypeDefCollection::CIterator& position, CXMLDataFormat::CXMLTag& element)
{
    const CDataTypeDef& def = position.GetDefinition();
    element.SetAttribute(L"Label", def.Label);
    element.SetAttribute(L"Desc", def.Desc);
    element.SetAttribute(L"Default", def.GetDefaultText());
    element.SetAttribute(L"Type", GetTypeName(def.GetType()));
    element.SetAttribute(L"ValidationText", def.ValidationText);
    WriteKindAttributes(def, element);
    WriteFlags(def.Flags, element);
    if (def.GetControl())
        WriteControl(*def.GetControl(), AddChild(element, L"CONTROL"));
}
}
