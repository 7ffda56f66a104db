#include "foundation/XMLDataFormat.h"
#include "foundation/XmlText.h"
#include "platform/time/WinTime.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace
{
using Tag = CXMLDataFormat::CXMLTag;

std::wstring Rendered(const Tag& tag)
{
    std::wstring out;
    tag.Render(out);
    return out;
}
}

TEST(XMLTagTest, RendersEmptyTagsSelfClosedAndOthersWithEndTag)
{
    Tag tag(L"A", 0);
    tag.SetIntAttribute(L"N", 1);
    EXPECT_EQ(Rendered(tag), L"<A N=\"1\"/>");

    tag.AddChild(new Tag(L"B", 0));
    tag.AddChild(std::make_unique<Tag>(L"C", 0));
    EXPECT_EQ(Rendered(tag), L"<A N=\"1\"><B/><C/></A>");

    Tag text(L"T", 0);
    text.SetText(L"x");
    text.AddChild(new Tag(L"K", 0));
    EXPECT_EQ(Rendered(text), L"<T>x<K/></T>") << "children follow the text";
}

TEST(XMLTagTest, EscapesAttributeValuesAndTextDifferently)
{
    Tag tag(L"E", 0);
    tag.SetStringAttribute(L"V", L"< &\"'");
    tag.SetText(L"< &\"'");
    EXPECT_EQ(Rendered(tag), L"<E V=\"&lt; &amp;&quot;'\">&lt; &amp;\"'</E>");

    Tag raw(L"R", 0);
    const std::wstring value = L"<\"";
    raw.AppendAttribute(L"V", 1, value.data(), value.size(), CXMLDataFormat::AttributeRaw);
    raw.SetAttribute(L"Empty", L"");
    raw.SetAttribute(L"G", L"a>b");
    EXPECT_EQ(Rendered(raw), L"<R V=\"<\"\" Empty=\"\" G=\"a&gt;b\"/>");

    Tag many(L"M", 0);
    many.SetAttribute(L"A", std::wstring(100, L'&'));
    EXPECT_EQ(many.GetAttributeText().size(), 100u * 5 + 5) << "escaping grows the buffer as it goes";
}

TEST(XMLTagTest, WritesNumbersBoolsAndDatesRaw)
{
    Tag tag(L"N", 0);
    tag.SetIntAttribute(L"I", -5);
    tag.SetUIntAttribute(L"U", UINT32_MAX);
    tag.SetInt64Attribute(L"L", INT64_MIN);
    tag.SetBoolAttribute(L"T", true);
    tag.SetBoolAttribute(L"F", false);
    tag.SetDateTimeAttribute(L"D", SYSTEMTIME{2009, 3, 0, 7, 8, 5, 9, 45}, XmlDate);
    tag.SetText(-12);
    EXPECT_EQ(Rendered(tag), L"<N I=\"-5\" U=\"4294967295\" L=\"-9223372036854775808\" T=\"true\" F=\"false\" "
                             L"D=\"2009-03-07\">-12</N>");
}

TEST(XMLTextTest, FormatsTheThreeDateTimeKinds)
{
    const SYSTEMTIME t = SYSTEMTIME{2009, 3, 0, 7, 8, 5, 9, 45};
    EXPECT_EQ(XmlDateText(t), L"2009-03-07");
    EXPECT_EQ(XmlTimeText(t), L"08:05:09");
    EXPECT_EQ(XmlDateTimeText(t), L"2009-03-07T08:05:09.045");
    EXPECT_EQ(FormatXmlDateTime(t, 7), L"2009-03-07T08:05:09.045");

    wchar_t buffer[kXmlDateTimeBufferLength];
    EXPECT_EQ(FormatXmlDateTime(t, XmlDateAndTime, buffer), 23);
    EXPECT_STREQ(buffer, L"2009-03-07T08:05:09.045");

    // Fields far out of range do not fit the buffer form; the string form is whole.
    const SYSTEMTIME wild = SYSTEMTIME{65535, 65535, 0, 65535, 65535, 65535, 65535, 65535};
    EXPECT_LT(FormatXmlDateTime(wild, XmlDateAndTime, buffer), 0);
    EXPECT_STREQ(buffer, L"");
    EXPECT_EQ(FormatXmlDateTime(wild, XmlDateAndTime), L"65535-65535-65535T65535:65535:65535.65535");
}

TEST(XMLTextTest, EscapeHelpers)
{
    const wchar_t* replacement = nullptr;
    size_t length = 0;
    EXPECT_TRUE(EscapeXmlChar(L'"', replacement, length, false));
    EXPECT_EQ(std::wstring(replacement, length), L"&quot;");
    EXPECT_FALSE(EscapeXmlChar(L'"', replacement, length, true));
    EXPECT_FALSE(EscapeXmlChar(L'\'', replacement, length, false));
    EXPECT_FALSE(EscapeXmlChar(0xE9, replacement, length, false));

    std::wstring text = L"a&b<c>d\"e";
    EscapeXmlText(text);
    EXPECT_EQ(text, L"a&amp;b&lt;c&gt;d\"e");
}

TEST(XMLTextTest, ConvertsWindows1252BytesToUtf8)
{
    std::string work;
    const char* data = nullptr;
    size_t count = 0;
    EXPECT_FALSE(Cp1252ToUtf8('A', data, count, work));
    ASSERT_TRUE(Cp1252ToUtf8(0x80, data, count, work)); // euro sign
    EXPECT_EQ(std::string(data, count), "\xE2\x82\xAC");
    ASSERT_TRUE(Cp1252ToUtf8(0xE9, data, count, work));
    EXPECT_EQ(std::string(data, count), "\xC3\xA9");
    for (uint8_t undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_FALSE(Cp1252ToUtf8(undefined, data, count, work)) << int(undefined);
}

TEST(XMLDataFormatTest, RendersDeclarationsAndNamespaces)
{
    CXMLDataFormat plain(L"ROOT", L"urn:x", L"", 0);
    std::wstring out;
    plain.Render(out, CXMLDataFormat::EncodingUtf8);
    EXPECT_EQ(out, L"<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT xmlns=\"urn:x\"/>");
    plain.Render(out, CXMLDataFormat::EncodingUtf16);
    EXPECT_EQ(out, L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><ROOT xmlns=\"urn:x\"/>");
    plain.Render(out, CXMLDataFormat::EncodingIso88591);
    EXPECT_EQ(out, L"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ROOT xmlns=\"urn:x\"/>");

    CXMLDataFormat prefixed(L"ROOT", L"urn:x", L"p", 0);
    prefixed.Render(out, 1);
    EXPECT_EQ(out, L"<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT/>");

    CXMLDataFormat none(L"ROOT", L"", L"", 0);
    none.Render(out, 1);
    EXPECT_EQ(out, L"<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT/>");
}

TEST(XMLDataFormatTest, WritesTheSchemaAttributesOfEachKind)
{
    const std::wstring decl = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::wstring xsi = L"http://www.w3.org/2001/XMLSchema-instance";
    ASSERT_EQ(xsi.size(), 41u);
    struct Case
    {
        int kind;
        std::wstring uri;
        std::wstring root;
    };
    const Case cases[] = {
        {0, L"urn:a", L"<R xmlns=\"urn:a\"/>"},
        {1, L"urn:a", L"<R xmlns=\"x-schema:s.xdr\"/>"},
        {2, L"urn:a", L"<R xmlns=\"urn:a\" xmlns:xsi=\"" + xsi + L"\" xsi:schemaLocation=\"urn:a s.xdr\"/>"},
        {3, L"noNamespace", L"<R xmlns:xsi=\"" + xsi + L"\" xsi:noNamespaceSchemaLocation=\"s.xdr\"/>"},
        {4, L"urn:a", L"<R/>"},
        {2, L"", L"<R/>"},
    };
    for (const Case& c : cases)
    {
        CXMLDataFormat doc(L"R", L"s.xdr", c.kind, c.uri, L"", 0);
        std::wstring out;
        doc.Render(out, 1);
        EXPECT_EQ(out, decl + c.root) << c.kind;
    }
}

TEST(XMLDataFormatTest, CreatedTagsTakeTheDocumentFlags)
{
    CXMLDataFormat doc(L"ROOT", L"", L"", CXMLDataFormat::FormatNewLine);
    Tag* a = doc.CreateTag(L"A", L"x&y", doc.GetRoot());
    doc.CreateTag(L"B", 42, *a);
    doc.CreateTag(L"C", SYSTEMTIME{2009, 3, 0, 7, 8, 5, 9, 45}, doc.GetRoot(), XmlTime);
    std::wstring out;
    doc.Render(out, 1);
    EXPECT_EQ(out, L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT>\n<A>x&amp;y\n<B>42</B></A>\n<C>08:05:09</C></ROOT>");
}

TEST(XMLTagTest, NamespaceStartsAndDeepCopies)
{
    EXPECT_EQ(Rendered(Tag(L"urn:a", L"p", L"N", L"", false, 0)), L"<N xmlns:p='urn:a'/>");
    EXPECT_EQ(Rendered(Tag(L"urn:a", L"", L"N", L"", false, 0)), L"<N xmlns='urn:a'/>");
    EXPECT_EQ(Rendered(Tag(L"urn:a", L"p", L"N", L"", true, 0)), L"<N/>");

    auto original = std::make_unique<Tag>(L"P", 0);
    original->SetAttribute(L"A", L"1");
    auto child = std::make_unique<Tag>(L"C", 0);
    child->SetText(L"t");
    original->AddChild(std::move(child));
    const std::unique_ptr<Tag> copy = original->Clone();
    const std::wstring before = Rendered(*original);
    original.reset();
    EXPECT_EQ(Rendered(*copy), before);
    EXPECT_EQ(before, L"<P A=\"1\"><C>t</C></P>");
}

TEST(XMLTagTest, EstimatesTheRenderedLength)
{
    Tag leaf(L"LEAF", 0);
    leaf.SetIntAttribute(L"A", 12); // ' A="12"' is 7 characters
    EXPECT_EQ(leaf.EstimateLength(), 7u + 4 + 3);
    Tag parent(L"P", 0);
    parent.AddChild(leaf.Clone());
    EXPECT_EQ(parent.EstimateLength(), 14u + 1 + 1 + 5);
    EXPECT_GE(parent.EstimateLength(), Rendered(parent).size());

    CXMLDataFormat doc(L"ROOT", L"urn:x", L"", 0);
    EXPECT_EQ(doc.EstimateLength(10), doc.GetRoot().EstimateLength() + 5 + 20);
}
