#include "pricefmt/DataTypeControlChoicesList.h"
#include "pricefmt/DataTypeDefBool.h"
#include "pricefmt/DataTypeDefDateTime.h"
#include "pricefmt/DataTypeDefDouble.h"
#include "pricefmt/DataTypeDefInteger.h"
#include "pricefmt/DataTypeDefLookupString.h"
#include "pricefmt/DataTypeDefMultiDouble.h"
#include "pricefmt/DataTypeDefString.h"
#include "pricefmt/DefinitionXml.h"
#include "platform/text/Text.h"

#include "DefinitionFixtures.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

using namespace pricefmttest;
using PrcFmt::CDataTypeDefCollection;

namespace
{
template <typename T> CDataTypeControlChoicesList<T>& Choices(CDataTypeDef& def, int32_t kind, uint32_t type)
{
    def.CreateControl(kind, type);
    return dynamic_cast<CDataTypeControlChoicesList<T>&>(const_cast<CDataTypeControl&>(*def.GetControl()));
}

CDataTypeDefContainer DefinitionFormat()
{
    CDataTypeDefContainer format;
    format.SetFormatId(3);

    auto integer = std::make_unique<CDataTypeDefInteger>();
    integer->Label = L"Qty";
    integer->Desc = L"Lots & <more>";
    integer->MinValue = -5;
    integer->MaxValue = 5;
    integer->Flags = CDataTypeDef::FlagUseInMatching | CDataTypeDef::FlagReadOnly;
    format.AddDefinition(std::move(integer));

    auto real = std::make_unique<CDataTypeDefDouble>();
    real->Label = L"Px";
    real->Default = 1.5;
    real->MinValue = 0.00000005;
    real->MaxValue = 1000.125;
    real->MinStepping = 0.0001;
    real->Flags = CDataTypeDef::FlagFlipOnReverseLeg | CDataTypeDef::FlagAffectsSettlementPrice;
    auto& doubles = Choices<double>(*real, CDataTypeControl::KindCombobox, DataTypeDouble);
    doubles.AddChoice(0.5, L"Half");
    doubles.AddChoice(1.25, L"One & a \"quarter\"");
    format.AddDefinition(std::move(real));

    auto date = std::make_unique<CDataTypeDefDateTime>();
    date->Label = L"Expiry";
    date->Default = Day(2024, 3, 5);
    date->MinValue = Day(2024, 1, 1);
    date->MaxValue = Day(2024, 12, 31);
    date->Format = L"%d-%b";
    date->DateTimeFlags = CDataTypeDefDateTime::FlagDefaultToToday;
    date->ValidationText = L"Pick a day";
    date->CreateControl(CDataTypeControl::KindCalendar, DataTypeDateTime);
    format.AddDefinition(std::move(date));

    auto text = std::make_unique<CDataTypeDefString>();
    text->Label = L"Venue";
    text->Default = L"GB";
    text->MaxLength = 12;
    text->Flags = CDataTypeDef::FlagPrivate;
    Choices<std::wstring>(*text, CDataTypeControl::KindListbox, DataTypeString).AddChoice(L"GB", L"Britain");
    format.AddDefinition(std::move(text));

    auto flag = std::make_unique<CDataTypeDefBool>();
    flag->Label = L"AON";
    flag->CreateControl(CDataTypeControl::KindCheckbox, DataTypeBool);
    format.AddDefinition(std::move(flag));

    auto lookup = std::make_unique<CDataTypeDefLookupString>();
    lookup->Label = L"Account";
    format.AddDefinition(std::move(lookup));

    auto list = std::make_unique<CDataTypeDefMultiDouble>();
    list->Label = L"Legs";
    list->DefaultText = L"none";
    list->Flags = CDataTypeDef::FlagIncreasesAreMarketNeutral | CDataTypeDef::FlagDecreasesAreMarketNeutral |
                  CDataTypeDef::FlagDisallowUserDefaults;
    format.AddDefinition(std::move(list));
    return format;
}

std::wstring Flags(int matching, int readOnly, int up, int down, int priv, int noDefaults, int settlement, int flip)
{
    return L"<FLAGS UseInMatching=\"" + std::to_wstring(matching) + L"\" Read-only=\"" + std::to_wstring(readOnly) +
           L"\" IncreasesAreMarketNeutral=\"" + std::to_wstring(up) + L"\" DecreasesAreMarketNeutral=\"" +
           std::to_wstring(down) + L"\" Private=\"" + std::to_wstring(priv) + L"\" DisallowUserDefaults=\"" +
           std::to_wstring(noDefaults) + L"\" AffectsSettlementPrice=\"" + std::to_wstring(settlement) +
           L"\" FlipOnReverseLeg=\"" + std::to_wstring(flip) + L"\"/>";
}

const std::wstring kGolden =
    L"<?xml version=\"1.0\" encoding=\"UTF-8\"?><FORMAT>"
    L"<ATTRIBUTE Label=\"Qty\" Desc=\"Lots &amp; &lt;more&gt;\" Default=\"0\" Type=\"integer\" ValidationText=\"\""
    L" MinValue=\"-5\" MaxValue=\"5\" MinStepping=\"1\">" +
    Flags(1, 1, 0, 0, 0, 0, 0, 0) +
    L"</ATTRIBUTE>"
    L"<ATTRIBUTE Label=\"Px\" Desc=\"\" Default=\"1.5\" Type=\"double\" ValidationText=\"\" MinValue=\"0\""
    L" MaxValue=\"1000.125\" MinStepping=\"0.0001\" MinNumOfDecimal=\"2\" MaxNumOfDecimal=\"4\">" +
    Flags(0, 0, 0, 0, 0, 0, 1, 1) +
    L"<CONTROL Type=\"ComboboxDouble\"><CHOICES><CHOICE Name=\"Half\" Value=\"0.5\"/>"
    L"<CHOICE Name=\"One &amp; a &quot;quarter&quot;\" Value=\"1.25\"/></CHOICES></CONTROL></ATTRIBUTE>"
    L"<ATTRIBUTE Label=\"Expiry\" Desc=\"\" Default=\"20240305\" Type=\"dateTime\" ValidationText=\"Pick a day\""
    L" MinValue=\"20240101\" Format=\"%d-%b\" MaxValue=\"20241231\"><DATETIMEFLAGS DefaultToToday=\"1\"/>" +
    Flags(0, 0, 0, 0, 0, 0, 0, 0) +
    L"<CONTROL Type=\"Calendar\"/></ATTRIBUTE>"
    L"<ATTRIBUTE Label=\"Venue\" Desc=\"\" Default=\"GB\" Type=\"string\" ValidationText=\"\" MaxLength=\"12\">" +
    Flags(0, 0, 0, 0, 1, 0, 0, 0) +
    L"<CONTROL Type=\"ListboxString\"><CHOICES><CHOICE Name=\"Britain\" Value=\"GB\"/></CHOICES></CONTROL>"
    L"</ATTRIBUTE>"
    L"<ATTRIBUTE Label=\"AON\" Desc=\"\" Default=\"false\" Type=\"boolean\" ValidationText=\"\">" +
    Flags(0, 0, 0, 0, 0, 0, 0, 0) +
    L"<CONTROL Type=\"Checkbox\"/></ATTRIBUTE>"
    L"<ATTRIBUTE Label=\"Account\" Desc=\"\" Default=\"\" Type=\"stringLookup\" ValidationText=\"\">" +
    Flags(0, 0, 0, 0, 0, 0, 0, 0) +
    L"</ATTRIBUTE>"
    L"<ATTRIBUTE Label=\"Legs\" Desc=\"\" Default=\"none\" Type=\"doubleList\" ValidationText=\"\">" +
    Flags(0, 0, 1, 1, 0, 1, 0, 0) + L"</ATTRIBUTE></FORMAT>";

class DefinitionXmlTest : public UserNumbers
{
};

std::string Attribute(xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return text;
}
}

TEST_F(DefinitionXmlTest, WritesEveryKindAsTheGoldenText)
{
    CDataTypeDefCollection collection(DefinitionFormat());
    CXMLDataFormat document(L"FORMAT", L"", L"", 0);
    for (auto it = collection.Begin(); it != collection.End(); ++it)
        PrcFmt::WriteDefinitionXml(it, *document.CreateTag(L"ATTRIBUTE", L"", document.GetRoot()));
    std::wstring text;
    document.Render(text, CXMLDataFormat::EncodingUtf8);
    EXPECT_EQ(text, kGolden);

    // The text is well-formed XML and reads back the values that were escaped.
    const std::string utf8 = platform::ToUtf8(text);
    xmlDoc* doc = xmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), "definitions.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    ASSERT_NE(doc, nullptr);
    xmlNode* root = xmlDocGetRootElement(doc);
    ASSERT_NE(root, nullptr);
    int attributes = 0;
    xmlNode* first = nullptr;
    xmlNode* second = nullptr;
    for (xmlNode* node = root->children; node; node = node->next)
    {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        ++attributes;
        if (!first)
            first = node;
        else if (!second)
            second = node;
    }
    EXPECT_EQ(attributes, 7);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Attribute(first, "Desc"), "Lots & <more>");
    xmlNode* control = second->children->next;
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Attribute(control->children->children->next, "Name"), "One & a \"quarter\"");
    xmlFreeDoc(doc);
}

TEST_F(DefinitionXmlTest, NumberTextsAreInvariant)
{
    UseDecimal(L',');
    CDataTypeDefContainer format;
    auto real = std::make_unique<CDataTypeDefDouble>();
    real->MinValue = -0.00000005;
    real->MaxValue = 12.3456789012;
    real->MinStepping = 0.5;
    format.AddDefinition(std::move(real));
    CDataTypeDefCollection collection(format);
    CXMLDataFormat::CXMLTag element(L"A", 0);
    PrcFmt::WriteDefinitionXml(collection.Begin(), element);
    std::wstring text;
    element.Render(text);
    EXPECT_NE(text.find(L" MinValue=\"0\" MaxValue=\"12.3456789\" MinStepping=\"0.5\""), std::wstring::npos) << text;
}

TEST_F(DefinitionXmlTest, AnEmptyPositionHasNoDefinition)
{
    CDataTypeDefCollection collection;
    collection.GetPrimaryFormat().AddDefinition(nullptr);
    CXMLDataFormat::CXMLTag element(L"A", 0);
    EXPECT_THROW(PrcFmt::WriteDefinitionXml(collection.Begin(), element), CDataTypeDefCollection::XMissingData);
    EXPECT_THROW(PrcFmt::WriteDefinitionXml(collection.End(), element), CDataTypeDefCollection::XIteratorOutOfRange);
}
