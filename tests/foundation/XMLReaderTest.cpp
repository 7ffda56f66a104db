#include "foundation/ComErrorDescription.h"
#include "foundation/XMLDocument.h"
#include "foundation/XMLParserException.h"
#include "foundation/XMLSchemaCache.h"
#include "platform/system/ErrorInfo.h"
#include "platform/text/OleDateTime.h"
#include "platform/xml/XmlNode.h"
#include "tests/support/FakeUserLocale.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using nsXMLParser::CDocument;
using nsXMLParser::CElement;

namespace
{
const std::wstring kChatBody = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                               L"<MESSAGE>\n"
                               L"  <BODY>Bid 101.25 for 5m, caf\u00e9 &amp; \u20ac</BODY>\n"
                               L"  <ATTRIBUTE Name=\"Instrument\" Value=\"Bund 10y\"/>\n"
                               L"  <ATTRIBUTE Name=\"Price\" Value=\"101.25\"/>\n"
                               L"</MESSAGE>\n";

std::wstring CaughtText(const std::exception& e) { return GetExceptionMessage(e); }

template <typename F> std::wstring ThrownText(F f)
{
    try
    {
        f();
    }
    catch (const nsXMLParser::exception& e)
    {
        return CaughtText(e);
    }
    return L"<nothing thrown>";
}

// A loopback listener that counts the connections nobody should make.
class Listener
{
public:
    Listener()
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        EXPECT_EQ(0, bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
        EXPECT_EQ(0, listen(m_fd, 16));
        EXPECT_EQ(0, getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size));
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { close(m_fd); }
    std::wstring Url(const std::wstring& path) const
    {
        return L"http://127.0.0.1:" + std::to_wstring(m_port) + L"/" + path;
    }
    bool WasContacted() const
    {
        const int client = accept(m_fd, nullptr, nullptr);
        if (client >= 0)
            close(client);
        return client >= 0 || errno != EAGAIN;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};
}

TEST(XMLReader, ChatBodySelectsItsBodyAndAttributes)
{
    CDocument document;
    ASSERT_TRUE(document.LoadXml(kChatBody));
    std::wstring name;
    document.root.GetBaseName(name);
    EXPECT_EQ(L"MESSAGE", name);

    CElement body;
    ASSERT_TRUE(document.root.SelectSingleNode(L"./BODY", body));
    std::wstring text;
    ASSERT_TRUE(body.GetText(text));
    EXPECT_EQ(L"Bid 101.25 for 5m, caf\u00e9 & \u20ac", text);
    std::string ansi;
    ASSERT_TRUE(body.GetFirstText(ansi));
    EXPECT_EQ("Bid 101.25 for 5m, caf\xe9 & \x80", ansi);

    std::list<CElement> attributes{CElement()};
    document.root.SelectNodes(L"./ATTRIBUTE", attributes);
    ASSERT_EQ(2u, attributes.size());
    std::wstring attributeName, value;
    ASSERT_TRUE(attributes.front().GetStringAttribute(L"Name", attributeName));
    ASSERT_TRUE(attributes.front().GetStringAttribute(L"Value", value));
    EXPECT_EQ(L"Instrument", attributeName);
    EXPECT_EQ(L"Bund 10y", value);
    double price = 0;
    ASSERT_TRUE(attributes.back().GetDoubleAttribute(L"Value", price));
    EXPECT_DOUBLE_EQ(101.25, price);

    // Nothing matches: the list is emptied, nothing is thrown.
    document.root.SelectNodes(L"./RECIPIENT", attributes);
    EXPECT_TRUE(attributes.empty());
    CElement unchanged = body;
    EXPECT_FALSE(document.root.SelectSingleNode(L"./RECIPIENT", unchanged));
    unchanged.GetBaseName(name);
    EXPECT_EQ(L"BODY", name);
    EXPECT_FALSE(document.root.SelectSingleNode(L"./[", unchanged));
}

TEST(XMLReader, MalformedTextKeepsThePreviousRootAndExplainsWhere)
{
    CDocument document;
    ASSERT_TRUE(document.LoadXml(L"<A><B/></A>"));
    EXPECT_FALSE(document.LoadXml(L"<MESSAGE>\n<BODY>text</BOD>\n</MESSAGE>"));
    std::wstring name;
    document.root.GetBaseName(name);
    EXPECT_EQ(L"A", name);
    const std::wstring error = document.GetParseErrorText();
    EXPECT_NE(std::wstring::npos, error.find(L" Line:2 Column:")) << error;
    EXPECT_EQ(L" - <BODY>text</BOD>", error.substr(error.find(L" - "))) << error;
    EXPECT_FALSE(document.LoadXml(L""));
    EXPECT_FALSE(document.LoadXml(L"just text"));
}

TEST(XMLReader, XPathUsesTheSelectionNamespaces)
{
    CDocument document(L"xmlns:q='urn:zentry:quotes' xmlns:m=\"urn:zentry:meta\"");
    ASSERT_TRUE(document.LoadXml(L"<Quotes xmlns='urn:zentry:quotes' xmlns:x='urn:zentry:meta'>"
                                 L"<Quote Id='1'><x:Source>LSE</x:Source></Quote><Quote Id='2'/></Quotes>"));
    std::list<CElement> quotes;
    document.root.SelectNodes(L"q:Quote", quotes);
    ASSERT_EQ(2u, quotes.size());
    uint32_t id = 0;
    ASSERT_TRUE(quotes.back().GetUIntAttribute(L"Id", id));
    EXPECT_EQ(2u, id);
    CElement source;
    ASSERT_TRUE(document.root.SelectSingleNode(L"//m:Source", source));
    std::wstring uri, text;
    source.GetNamespaceURI(uri);
    EXPECT_EQ(L"urn:zentry:meta", uri);
    ASSERT_TRUE(source.GetText(text));
    EXPECT_EQ(L"LSE", text);
    // The document's own prefixes mean nothing to a selection, and names
    // without a prefix are in no namespace.
    EXPECT_FALSE(document.root.SelectSingleNode(L"//x:Source", source));
    document.root.SelectNodes(L"Quote", quotes);
    EXPECT_TRUE(quotes.empty());

    EXPECT_EQ(L"Set namespaces failed", ThrownText([] { CDocument bad(L"xmlns:q=urn:no-quotes"); }));
    EXPECT_EQ(L"Set namespaces failed", ThrownText([&] { document.SetSelectionNamespaces(L"q='urn:a'"); }));
}

TEST(XMLReader, TypedGettersFollowEnglishUnitedKingdomWhateverTheUserLocale)
{
    testsupport::FakeUserLocale german({L',', L'.', "\3"}, {L',', L'.', "\3"});
    CDocument document;
    ASSERT_TRUE(document.LoadXml(L"<R d1='1.5' d2='1,5' d3='1,234.5' i1=' -42 ' i2='2.5' u1='-1' u2='4294967295' "
                                 L"b1='true' b2='0' b3='yes' b4='1' n='x'><V>7</V></R>"));
    const CElement& r = document.root;
    double d = -1;
    EXPECT_TRUE(r.GetDoubleAttribute(L"d1", d));
    EXPECT_DOUBLE_EQ(1.5, d);
    EXPECT_FALSE(r.GetDoubleAttribute(L"d2", d));
    EXPECT_DOUBLE_EQ(1.5, d);
    EXPECT_TRUE(r.GetDoubleAttribute(L"d3", d));
    EXPECT_DOUBLE_EQ(1234.5, d);

    int32_t i = 99;
    EXPECT_TRUE(r.GetIntAttribute(L"i1", i));
    EXPECT_EQ(-42, i);
    EXPECT_TRUE(r.GetIntAttribute(L"i2", i));
    EXPECT_EQ(2, i);
    i = 99;
    EXPECT_FALSE(r.GetIntAttribute(L"missing", i));
    EXPECT_FALSE(r.GetIntAttribute(L"n", i));
    EXPECT_EQ(99, i);

    uint32_t u = 7;
    EXPECT_FALSE(r.GetUIntAttribute(L"u1", u));
    EXPECT_EQ(7u, u);
    EXPECT_TRUE(r.GetUIntAttribute(L"u2", u));
    EXPECT_EQ(4294967295u, u);

    bool b = false;
    EXPECT_TRUE(r.GetBoolAttribute(L"b1", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(r.GetBoolAttribute(L"b2", b));
    EXPECT_FALSE(b);
    b = true;
    EXPECT_FALSE(r.GetBoolAttribute(L"b3", b));
    EXPECT_TRUE(b);
    b = false;
    EXPECT_TRUE(r.GetBoolAttribute(L"b4", b));
    EXPECT_TRUE(b);

    CElement v;
    ASSERT_TRUE(r.SelectSingleNode(L"V", v));
    EXPECT_TRUE(v.GetInt(i));
    EXPECT_EQ(7, i);
    VARIANT typed;
    ASSERT_TRUE(v.GetTypedValue(typed));
    EXPECT_EQ(VT_BSTR, typed.vt);
    EXPECT_EQ(L"7", typed.bstrVal);

    CElement empty;
    EXPECT_FALSE(empty.GetInt(i));
    EXPECT_FALSE(empty.GetDoubleAttribute(L"d1", d));
    EXPECT_EQ(99 - 99 + 7, i);
}

TEST(XMLReader, NodesAndAttributes)
{
    CDocument document;
    ASSERT_TRUE(document.LoadXml(L"<a:Deal xmlns:a='urn:deals' Id='7' a:Side='1' Id2='&lt;x&gt;'>"
                                 L"<Leg/>text<!--note--></a:Deal>"));
    const CElement& deal = document.root;
    std::list<std::wstring> names{L"stale"};
    ASSERT_TRUE(deal.GetAttributeNames(names));
    EXPECT_EQ((std::list<std::wstring>{L"xmlns:a", L"Id", L"a:Side", L"Id2"}), names);
    EXPECT_EQ(4u, deal.GetAttributeCount());

    std::map<std::wstring, std::wstring> attributes{{L"Id", L"kept"}};
    ASSERT_TRUE(deal.GetAttributes(attributes));
    EXPECT_EQ(L"kept", attributes[L"Id"]);
    EXPECT_EQ(L"urn:deals", attributes[L"xmlns:a"]);
    EXPECT_EQ(L"<x>", attributes[L"Id2"]);
    std::wstring side;
    EXPECT_FALSE(deal.GetStringAttribute(L"Side", side));
    EXPECT_TRUE(deal.GetStringAttribute(L"a:Side", side));
    EXPECT_EQ(L"1", side);

    CElement attribute;
    ASSERT_TRUE(deal.GetAttributeNode(L"a:Side", attribute));
    std::wstring text;
    attribute.GetBaseName(text);
    EXPECT_EQ(L"Side", text);
    attribute.GetNamespaceURI(text);
    EXPECT_EQ(L"urn:deals", text);
    attribute.GetXml(text);
    EXPECT_EQ(L"a:Side=\"1\"", text);
    EXPECT_EQ(nullptr, attribute.GetParentNode());

    std::list<CElement> children;
    deal.GetChildren(children);
    ASSERT_EQ(3u, children.size());
    auto child = children.begin();
    EXPECT_TRUE(child->GetAttributeNames(names));
    EXPECT_TRUE(names.empty());
    ++child;
    child->GetXml(text);
    EXPECT_EQ(L"text", text);
    EXPECT_FALSE(child->GetAttributeNames(names));
    EXPECT_EQ(0u, child->GetAttributeCount());
    ++child;
    child->GetXml(text);
    EXPECT_EQ(L"<!--note-->", text);

    std::string first = "stale";
    EXPECT_FALSE(deal.GetFirstText(first));
    EXPECT_EQ("", first);
    EXPECT_TRUE(deal.HasChildNodes());
    auto parent = children.front().GetParentNode();
    ASSERT_NE(nullptr, parent);
    EXPECT_EQ(L"a:Deal", parent->GetNodeName());

    deal.GetXml(text);
    EXPECT_EQ(L"<a:Deal xmlns:a=\"urn:deals\" Id=\"7\" a:Side=\"1\" Id2=\"&lt;x&gt;\"><Leg/>text<!--note--></a:Deal>", text);

    VARIANT value;
    value.vt = VT_R8;
    value.dblVal = 2.5;
    EXPECT_TRUE(attribute.SetTypedValue(value));
    EXPECT_TRUE(deal.GetStringAttribute(L"a:Side", side));
    EXPECT_EQ(L"2.5", side);
    CElement leg = children.front();
    value = platform::MakeStringVariant(L"a < b");
    EXPECT_TRUE(leg.SetTypedValue(value));
    leg.GetXml(text);
    EXPECT_EQ(L"<Leg>a &lt; b</Leg>", text);
}

TEST(XMLReader, FilesLoadAndSaveLocallyOnly)
{
    testsupport::TempDir dir;
    const std::wstring path = (dir / "quotes.xml").wstring();
    testsupport::WriteFileBytes(dir / "quotes.xml", "\xEF\xBB\xBF<Q P=\"1.5\">caf\xC3\xA9</Q>");
    CDocument document;
    document.LoadFile(path);
    std::wstring text;
    ASSERT_TRUE(document.root.GetText(text));
    EXPECT_EQ(L"caf\u00e9", text);

    CDocument fromUrl;
    fromUrl.LoadFile(L"file://" + path);
    ASSERT_TRUE(fromUrl.root.GetText(text));
    EXPECT_EQ(L"caf\u00e9", text);

    const std::wstring missing = (dir / "missing.xml").wstring();
    const std::wstring error = ThrownText([&] { document.LoadFile(missing); });
    EXPECT_EQ(L"Could not load file " + missing + L"\n", error.substr(0, missing.size() + 21)) << error;

    testsupport::WriteFileBytes(dir / "broken.xml", "<Q>\n<R></Q>");
    const std::wstring broken = (dir / "broken.xml").wstring();
    EXPECT_NE(std::wstring::npos, ThrownText([&] { document.LoadFile(broken); }).find(L" Line:2 Column:"));

    const std::wstring saved = (dir / "saved.xml").wstring();
    fromUrl.SaveFile(saved);
    CDocument reread;
    reread.LoadFile(saved);
    double p = 0;
    EXPECT_TRUE(reread.root.GetDoubleAttribute(L"P", p));
    EXPECT_DOUBLE_EQ(1.5, p);

    const std::wstring nowhere = (dir / "no-such-folder" / "saved.xml").wstring();
    const std::wstring saveError = ThrownText([&] { reread.SaveFile(nowhere); });
    ASSERT_EQ(L"Could not save file " + nowhere + L"\n", saveError.substr(0, nowhere.size() + 21));
    EXPECT_GT(saveError.size(), nowhere.size() + 21) << "the description follows";
    EXPECT_EQ(L"", GetComErrorDescription());
}

TEST(XMLReader, NothingIsFetchedAndNoEntityIsExpanded)
{
    Listener listener;
    const std::wstring cases[] = {
        L"<!DOCTYPE r SYSTEM \"" + listener.Url(L"r.dtd") + L"\"><r/>",
        L"<!DOCTYPE r [<!ENTITY e SYSTEM \"" + listener.Url(L"e") + L"\">]><r>&e;</r>",
        L"<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + listener.Url(L"p") + L"\"> %p;]><r/>",
        L"<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>",
        L"<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><r>&b;</r>",
        L"<r>&e;</r>",
    };
    for (const auto& text : cases)
    {
        CDocument document;
        EXPECT_FALSE(document.LoadXml(text)) << testing::PrintToString(text);
    }
    CDocument document;
    EXPECT_FALSE(document.LoadXml(cases[0]));
    EXPECT_EQ(0u, document.GetParseErrorText().find(L"DTD is prohibited. Line:1 Column:"))
        << testing::PrintToString(document.GetParseErrorText());

    // An inclusion stays an element; a remote file is not opened.
    ASSERT_TRUE(document.LoadXml(L"<r xmlns:xi='http://www.w3.org/2001/XInclude'><xi:include href='" +
                                 listener.Url(L"x") + L"'/></r>"));
    EXPECT_NE(std::wstring::npos,
              ThrownText([&] { document.LoadFile(listener.Url(L"f.xml")); }).find(L"Only local files"));
    EXPECT_NE(std::wstring::npos, ThrownText([&] { document.SaveFile(listener.Url(L"f.xml")); }).find(L"Only local files"));

    // Neither a schema import nor a style sheet's document() reaches out.
    const std::wstring schema = L"<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:a'>"
                                L"<xs:import namespace='urn:b' schemaLocation='" + listener.Url(L"b.xsd") + L"'/>"
                                L"<xs:element name='r'/></xs:schema>";
    try
    {
        CDocument withSchema(L"", L"urn:a", schema);
    }
    catch (const nsXMLParser::exception&)
    {
    }
    CDocument sheet;
    ASSERT_TRUE(sheet.LoadXml(L"<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                              L"<xsl:output method='text'/><xsl:template match='/'>[<xsl:value-of select=\"document('" +
                              listener.Url(L"d.xml") + L"')\"/>]</xsl:template></xsl:stylesheet>"));
    std::wstring result;
    try
    {
        document.root.Transform(sheet.root, result);
    }
    catch (const nsXMLParser::exception&)
    {
    }
    EXPECT_FALSE(listener.WasContacted());
}

TEST(XMLReader, SchemasValidateWhatLoads)
{
    const std::wstring schema =
        L"<xs:schema xmlns:xs='http://www.w3.org/2001/XMLSchema' targetNamespace='urn:zentry:order' "
        L"elementFormDefault='qualified'>"
        L"<xs:element name='Order'><xs:complexType><xs:attribute name='Qty' type='xs:int' use='required'/>"
        L"</xs:complexType></xs:element></xs:schema>";
    CDocument document(L"xmlns:o='urn:zentry:order'", L"urn:zentry:order", schema);
    EXPECT_TRUE(document.LoadXml(L"<Order xmlns='urn:zentry:order' Qty='5'/>"));
    EXPECT_FALSE(document.LoadXml(L"<Order xmlns='urn:zentry:order' Qty='five'/>"));
    EXPECT_FALSE(document.LoadXml(L"<Order xmlns='urn:zentry:order'/>"));
    EXPECT_FALSE(document.GetParseErrorText().empty());
    // A document in a namespace without a schema is only parsed.
    EXPECT_TRUE(document.LoadXml(L"<Other/>"));

    EXPECT_EQ(L"Failed to Add Schema", ThrownText([&] { CDocument bad(L"", L"urn:zentry:other", schema); }));
    EXPECT_EQ(L"Failed to Add Schema", ThrownText([] { CDocument bad(L"", L"urn:x", L"<notaschema/>"); }));
    EXPECT_EQ(L"Failed to Add Schema", ThrownText([] { nsXMLParser::CSchemaCache().AddSchema(L"urn:x", L"<"); }));
}

TEST(XMLReader, TransformAppliesAStyleSheet)
{
    CDocument document;
    ASSERT_TRUE(document.LoadXml(kChatBody));
    CDocument sheet;
    ASSERT_TRUE(sheet.LoadXml(L"<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
                              L"<xsl:output method='text' encoding='ISO-8859-1'/>"
                              L"<xsl:template match='/'><xsl:for-each select='//ATTRIBUTE'>"
                              L"<xsl:value-of select='@Name'/>=<xsl:value-of select='@Value'/>;</xsl:for-each>"
                              L"<xsl:value-of select='//BODY'/></xsl:template></xsl:stylesheet>"));
    std::wstring result;
    document.root.Transform(sheet.root, result);
    EXPECT_EQ(L"Instrument=Bund 10y;Price=101.25;Bid 101.25 for 5m, caf\u00e9 & \u20ac", result);

    CDocument notASheet;
    ASSERT_TRUE(notASheet.LoadXml(L"<plain/>"));
    EXPECT_EQ(L"The XSL transformation could not be applied",
              ThrownText([&] { document.root.Transform(notASheet.root, result); }));
    EXPECT_EQ(L"The XSL transformation could not be applied",
              ThrownText([&] { CElement().Transform(sheet.root, result); }));
}

TEST(XMLReader, ErrorDescriptionIsReadOnce)
{
    platform::SetErrorInfo(L"Access is denied.");
    EXPECT_EQ(L"Access is denied.", GetComErrorDescription());
    EXPECT_EQ(L"", GetComErrorDescription());
}

TEST(XMLReader, DateTimesKeepTheirMillisecondsAndIgnoreTheZone)
{
    CDocument document;
    ASSERT_TRUE(document.LoadXml(L"<T a='2009-03-07T08:05:09.045' b='2009-03-07T08:05:09.5Z' c='2009-03-07T08:05:09.1234' "
                                 L"d='2009-03-07' e='2009-03-07T08:05:09+05:00' f='soon' g='2009-02-30'/>"));
    const struct
    {
        const wchar_t* name;
        int hour, minute, second, milliseconds;
    } cases[] = {
        {L"a", 8, 5, 9, 45}, {L"b", 8, 5, 9, 500}, {L"c", 8, 5, 9, 123}, {L"d", 0, 0, 0, 0}, {L"e", 8, 5, 9, 0},
    };
    for (const auto& c : cases)
    {
        SYSTEMTIME st;
        ASSERT_TRUE(document.root.GetDateTimeAttribute(c.name, st)) << c.name;
        EXPECT_EQ(2009, st.wYear);
        EXPECT_EQ(3, st.wMonth);
        EXPECT_EQ(7, st.wDay);
        EXPECT_EQ(6, st.wDayOfWeek); // a Saturday
        EXPECT_EQ(c.hour, st.wHour) << c.name;
        EXPECT_EQ(c.minute, st.wMinute) << c.name;
        EXPECT_EQ(c.second, st.wSecond) << c.name;
        EXPECT_EQ(c.milliseconds, st.wMilliseconds) << c.name;
    }
    SYSTEMTIME unchanged;
    unchanged.wYear = 1999;
    EXPECT_FALSE(document.root.GetDateTimeAttribute(L"f", unchanged));
    EXPECT_FALSE(document.root.GetDateTimeAttribute(L"g", unchanged));
    EXPECT_FALSE(document.root.GetDateTimeAttribute(L"missing", unchanged));
    EXPECT_EQ(1999, unchanged.wYear);

    testsupport::PinnedEnvironmentLocale pinned("en_GB.UTF-8");
    platform::OleDateTime date;
    ASSERT_TRUE(document.root.GetDateAttribute(L"b", date));
    SYSTEMTIME st;
    ASSERT_TRUE(date.GetAsSystemTime(st));
    EXPECT_EQ(8, st.wHour);
    EXPECT_EQ(9, st.wSecond);
    EXPECT_EQ(0, st.wMilliseconds);
    platform::OleDateTime kept(1.0);
    EXPECT_FALSE(document.root.GetDateAttribute(L"f", kept));
    EXPECT_DOUBLE_EQ(1.0, kept.GetDate());
}
