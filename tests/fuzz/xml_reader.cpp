// Loads arbitrary bytes as an XML text (read as UTF-8) with the XML reader and
// walks whatever loads: names, attributes and their typed values, XPath
// selections, XML text and dates. Malformed input must end
// in a false result or the reader's exception, never a crash.
#include "foundation/XMLDocument.h"
#include "foundation/XMLParserException.h"
#include "platform/text/Text.h"
#include "platform/time/WinTime.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>

namespace
{
void Walk(const nsXMLParser::CElement& element, int depth)
{
    std::wstring text;
    element.GetBaseName(text);
    element.GetNamespaceURI(text);
    element.GetXml(text);
    std::string narrow;
    element.GetFirstText(narrow);
    std::map<std::wstring, std::wstring> attributes;
    element.GetAttributes(attributes);
    for (const auto& [name, value] : attributes)
    {
        double d = 0;
        int32_t i = 0;
        bool b = false;
        element.GetDoubleAttribute(name, d);
        element.GetIntAttribute(name, i);
        element.GetBoolAttribute(name, b);
        SYSTEMTIME time;
        element.GetDateTimeAttribute(name, time);
    }
    if (depth > 8)
        return;
    std::list<nsXMLParser::CElement> children;
    element.GetChildren(children);
    for (const auto& child : children)
        Walk(child, depth + 1);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring text = platform::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    try
    {
        nsXMLParser::CDocument document(L"xmlns:q='urn:zentry:quotes'");
        if (!document.LoadXml(text))
        {
            document.GetParseErrorText();
            return 0;
        }
        Walk(document.root, 0);
        std::list<nsXMLParser::CElement> selected;
        document.root.SelectNodes(L"//q:*|//@*|//text()", selected);
        for (const auto& node : selected)
        {
            std::wstring value;
            node.GetText(value);
        }
    }
    catch (const nsXMLParser::exception&)
    {
    }
    return 0;
}
