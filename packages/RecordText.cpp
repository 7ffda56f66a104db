#include "packages/RecordText.h"

#include "foundation/Locale.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "pricefmt/DefinitionXml.h"
#include "records/AttribValueList.h"
#include "records/DataField.h"

#include <locale>
#include <memory>

namespace RecordText
{
namespace
{
// Action type codes as the multi-action package carries them.
constexpr int32_t kQuery = 11;
constexpr int32_t kPriceInsert = 0x800002;
constexpr int32_t kPriceUpdate = 0x800003;
constexpr int32_t kPriceDelete = 0x800004;
constexpr int32_t kImpliedInsert = 0x80000B;
constexpr int32_t kImpliedDelete = 0x80000C;

std::unique_ptr<CXMLDataFormat::CXMLTag> NewTag(const wchar_t* name)
{
    return std::make_unique<CXMLDataFormat::CXMLTag>(name, 0);
}
}

const wchar_t* GetRecordActionName(int32_t actionTypeCode) noexcept
{
    switch (actionTypeCode)
    {
    case kQuery:
        return L"Query";
    case kPriceInsert:
    case kImpliedInsert:
        return L"Insert";
    case kPriceUpdate:
        return L"Update";
    case kPriceDelete:
    case kImpliedDelete:
        return L"Remove";
    default:
        return L"";
    }
}

const wchar_t* GetClearingStatusName(int32_t status) noexcept
{
    switch (status)
    {
    case 1:
        return L"Pending";
    case 2:
        return L"Granted";
    case 4:
        return L"Refused";
    default:
        return L"N/A";
    }
}

std::wstring FormatDurationText(uint64_t seconds)
{
    return L"P0Y0M" + std::to_wstring(seconds / 86400) + L"DT" + std::to_wstring(seconds % 86400 / 3600) + L"H" +
           std::to_wstring(seconds % 3600 / 60) + L"M" + std::to_wstring(seconds % 60) + L"S";
}

std::wstring FormatNumberText(double value, int minDecimals, int maxDecimals)
{
    static const CLocale<std::numpunct<wchar_t>> classic(std::locale::classic());
    std::wstring text;
    classic.Format(value, minDecimals, maxDecimals, text, false);
    return text;
}

void WriteAnnotationsXml(CXMLDataFormat::CXMLTag& parent, const std::map<std::wstring, std::wstring>& annotations)
{
    auto element = NewTag(L"ANNOTATIONS");
    for (const auto& [label, note] : annotations)
    {
        auto child = NewTag(L"NOTE");
        child->SetText(note);
        child->SetAttribute(L"Label", label);
        element->AddChild(std::move(child));
    }
    parent.AddChild(std::move(element));
}

void WriteTermDefinitionsXml(CXMLDataFormat::CXMLTag& parent, const PrcFmt::CDataTypeDefCollection& formats,
                             bool omitDefaults)
{
    for (auto position = formats.Begin(); position != formats.End(); ++position)
    {
        if (!position.IsValid())
            continue;
        const CDataTypeDef& definition = position.GetDefinition();
        auto element = NewTag(L"TERM");
        PrcFmt::WriteDefinitionXml(position, *element);
        if (!omitDefaults || definition.GetPhase() != PhasePrice)
            element->SetAttribute(L"Phase", GetPhaseName(definition.GetPhase()));
        if (!omitDefaults || definition.GetCounterparty() != CounterpartyCommon)
            element->SetAttribute(L"Counterparty", GetCounterpartyName(definition.GetCounterparty()));
        parent.AddChild(std::move(element));
    }
}

void WriteInstrumentTermsXml(CXMLDataFormat::CXMLTag& parent, const CDataTypeDefContainer& format,
                             const PrcFmt::CAttribValueList& values)
{
    for (size_t index = 0; index < format.GetDefinitionCount(); ++index)
    {
        const CDataTypeDef* definition = format.GetDefinition(index);
        if (!definition || !definition->IsInstrumentPhase())
            continue;
        std::wstring text;
        if (const CDataField* value = values.GetValue(index, CounterpartyCommon))
            definition->FormatValue(text, *value);
        auto element = NewTag(L"TERM");
        element->SetText(text);
        element->SetAttribute(L"Label", definition->Label);
        element->SetAttribute(L"Desc", definition->Desc);
        element->SetAttribute(L"Default", definition->GetDefaultText());
        element->SetAttribute(L"Type", GetTypeName(definition->GetType()));
        parent.AddChild(std::move(element));
    }
}
}
