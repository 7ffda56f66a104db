// Record text: names, numbers and durations, annotations and price-format
// terms, checked as text and read back by an XML parser.
#include "foundation/LocaleNumberBase.h"
#include "packages/RecordText.h"
#include "platform/text/Text.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefContainer.h"
#include "pricefmt/DataTypeDefInteger.h"
#include "pricefmt/DataTypeDefString.h"
#include "records/AttribValueList.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>

using namespace RecordText;

namespace
{
std::wstring Rendered(const CXMLDataFormat::CXMLTag& tag)
{
    std::wstring text;
    tag.Render(text);
    return text;
}

// The document libxml2 makes of the text; null when it is not well formed.
using CDocument = std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)>;
CDocument Parse(const std::wstring& text)
{
    const std::string utf8 = platform::ToUtf8(text);
    return CDocument(xmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8", XML_PARSE_NONET),
                     xmlFreeDoc);
}

std::string Attribute(xmlNodePtr node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string result = value ? reinterpret_cast<const char*>(value) : "<missing>";
    xmlFree(value);
    return result;
}

std::string Content(xmlNodePtr node)
{
    xmlChar* value = xmlNodeGetContent(node);
    std::string result = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return result;
}

// Restores the process-wide group switch a test turned on.
struct CGroupSwitch
{
    CGroupSwitch() : m_before(GetDisplayNumbersWithGroupSeparators()) { SetDisplayNumbersWithGroupSeparators(true); }
    ~CGroupSwitch() { SetDisplayNumbersWithGroupSeparators(m_before); }
    bool m_before;
};
}

TEST(RecordTextTest, DurationText)
{
    EXPECT_EQ(FormatDurationText(90061), L"P0Y0M1DT1H1M1S");
    EXPECT_EQ(FormatDurationText(0), L"P0Y0M0DT0H0M0S");
    EXPECT_EQ(FormatDurationText(86399), L"P0Y0M0DT23H59M59S");
    EXPECT_EQ(FormatDurationText(40 * 86400 + 60), L"P0Y0M40DT0H1M0S");
}

TEST(RecordTextTest, ActionAndClearingNames)
{
    struct Case
    {
        int32_t code;
        const wchar_t* name;
    };
    const Case actions[] = {{11, L"Query"},     {0x800002, L"Insert"}, {0x80000B, L"Insert"}, {0x800003, L"Update"},
                            {0x800004, L"Remove"}, {0x80000C, L"Remove"}, {0x800005, L""},      {0, L""}};
    for (const Case& c : actions)
        EXPECT_STREQ(GetRecordActionName(c.code), c.name) << std::hex << c.code;
    const Case clearing[] = {{1, L"Pending"}, {2, L"Granted"}, {4, L"Refused"}, {3, L"N/A"}, {0, L"N/A"}};
    for (const Case& c : clearing)
        EXPECT_STREQ(GetClearingStatusName(c.code), c.name) << c.code;
}

TEST(RecordTextTest, NumbersAreMachineReadableWhateverTheDisplaySetting)
{
    CGroupSwitch grouping;
    EXPECT_EQ(FormatNumberText(1234567.891, 2, 2), L"1234567.89");
    EXPECT_EQ(FormatNumberText(-1234.5, 0, 4), L"-1234.5");
    EXPECT_EQ(FormatNumberText(100, 2, 4), L"100.00");
    EXPECT_EQ(FormatNumberText(0.00000001, 0, 3), L"0");
}

TEST(RecordTextTest, AnnotationsEmptyAndEscaped)
{
    CXMLDataFormat::CXMLTag parent(L"LEG", 0);
    WriteAnnotationsXml(parent, {});
    EXPECT_EQ(Rendered(parent), L"<LEG><ANNOTATIONS/></LEG>");

    CXMLDataFormat::CXMLTag deal(L"LEG", 0);
    WriteAnnotationsXml(deal, {{L"Z ref", L"last"}, {L"A&B", L"x < y"}});
    const std::wstring text = Rendered(deal);
    EXPECT_EQ(text, L"<LEG><ANNOTATIONS><NOTE Label=\"A&amp;B\">x &lt; y</NOTE>"
                    L"<NOTE Label=\"Z ref\">last</NOTE></ANNOTATIONS></LEG>");

    CDocument document = Parse(text);
    ASSERT_TRUE(document);
    xmlNodePtr annotations = xmlDocGetRootElement(document.get())->children;
    xmlNodePtr first = annotations->children;
    EXPECT_EQ(Attribute(first, "Label"), "A&B");
    EXPECT_EQ(Content(first), "x < y");
    EXPECT_EQ(Attribute(first->next, "Label"), "Z ref");
}

TEST(RecordTextTest, TermDefinitionsWithAndWithoutDefaults)
{
    CDataTypeDefContainer format;
    auto common = std::make_unique<CDataTypeDefInteger>();
    common->Label = L"Qty";
    format.AddDefinition(std::move(common));
    auto buyer = std::make_unique<CDataTypeDefString>();
    buyer->Label = L"Venue";
    buyer->SetPhase(PhaseDeal);
    buyer->SetCounterparty(CounterpartyBuyer);
    format.AddDefinition(std::move(buyer));
    const PrcFmt::CDataTypeDefCollection formats(format);

    CXMLDataFormat::CXMLTag all(L"TERMS", 0);
    WriteTermDefinitionsXml(all, formats, false);
    ASSERT_EQ(all.GetChildren().size(), 2u);
    const std::wstring first = Rendered(*all.GetChildren().front());
    const std::wstring second = Rendered(*all.GetChildren().back());
    EXPECT_EQ(first.rfind(L"<TERM ", 0), 0u) << first;
    EXPECT_NE(first.find(L" Phase=\"price\" Counterparty=\"common\""), std::wstring::npos) << first;
    EXPECT_NE(second.find(L" Phase=\"deal\" Counterparty=\"buyer\""), std::wstring::npos) << second;

    CXMLDataFormat::CXMLTag trimmed(L"TERMS", 0);
    WriteTermDefinitionsXml(trimmed, formats, true);
    const std::wstring text = Rendered(trimmed);
    EXPECT_EQ(text.find(L"Phase=\"price\""), std::wstring::npos) << text;
    EXPECT_EQ(text.find(L"Counterparty=\"common\""), std::wstring::npos) << text;
    EXPECT_NE(text.find(L" Phase=\"deal\" Counterparty=\"buyer\""), std::wstring::npos) << text;
    EXPECT_TRUE(Parse(text));
}

TEST(RecordTextTest, InstrumentTermsCarryTheCommonValues)
{
    CDataTypeDefContainer format;
    auto priceTerm = std::make_unique<CDataTypeDefString>();
    priceTerm->Label = L"Ignored";
    format.AddDefinition(std::move(priceTerm));
    auto venue = std::make_unique<CDataTypeDefString>();
    venue->Label = L"Venue";
    venue->Desc = L"Where \"it\" trades";
    venue->Default = L"GB";
    venue->SetPhase(PhaseInstrument);
    format.AddDefinition(std::move(venue));

    PrcFmt::CAttribValueList values;
    values.InitFromFormat(format);
    ASSERT_TRUE(values.GetWritableValue(1, CounterpartyCommon).SetString(L"DE & AT"));

    CXMLDataFormat::CXMLTag parent(L"INSTRUMENT", 0);
    WriteInstrumentTermsXml(parent, format, values);
    const std::wstring text = Rendered(parent);
    EXPECT_EQ(text, L"<INSTRUMENT><TERM Label=\"Venue\" Desc=\"Where &quot;it&quot; trades\" Default=\"GB\" "
                    L"Type=\"string\">DE &amp; AT</TERM></INSTRUMENT>");
    CDocument document = Parse(text);
    ASSERT_TRUE(document);
    xmlNodePtr term = xmlDocGetRootElement(document.get())->children;
    EXPECT_EQ(Content(term), "DE & AT");
    EXPECT_EQ(Attribute(term, "Desc"), "Where \"it\" trades");
}
