#pragma once
// A handle to one node of a document read by the XML reader. Every value is
// converted with the fixed rules of locale 2057 (English, United Kingdom),
// whatever the user's regional settings: "1.5" is one and a half, "1,5" is
// no number. A getter that answers bool answers false, and leaves its output
// as it was, when the handle is empty or the value does not convert.

#include "platform/text/Variant.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

struct SYSTEMTIME;

namespace platform
{
class OleDateTime;
class XmlNode;
}

namespace nsXMLParser
{
class CElement;

class CNode
{
public:
    CNode() = default;
    explicit CNode(std::shared_ptr<platform::XmlNode> node);

    bool IsEmpty() const { return !m_node; }

    bool GetUInt(uint32_t& value) const;
    bool GetInt(int32_t& value) const;
    bool GetDouble(double& value) const;
    // True only for a value that converts to the automation value for true.
    bool GetBool(bool& value) const;
    bool GetText(std::wstring& value) const;
    // The text made readable by ParseXmlDateTime (its fraction dropped), read
    // by the date parser of the user's locale.
    bool GetDate(platform::OleDateTime& value) const;
    // The text made readable by ParseXmlDateTime, read as a date under locale
    // 2057, with the milliseconds of its fraction.
    bool GetDateTime(SYSTEMTIME& value) const;
    bool GetTypedValue(VARIANT& value) const;
    bool SetTypedValue(const VARIANT& value);

    bool HasChildNodes() const;
    // The parent node, which the caller then holds; null for an empty handle,
    // the document and attributes.
    std::shared_ptr<platform::XmlNode> GetParentNode() const;

    // The first node the XPath expression selects from here; false, with the
    // output unchanged, when nothing matches or the expression is malformed.
    bool SelectSingleNode(const std::wstring& expression, CElement& element) const;
    // Empties the list, then appends every selected node in document order.
    void SelectNodes(const std::wstring& expression, std::list<CElement>& elements) const;
    // Empties the list, then appends every child (text and comments too).
    void GetChildren(std::list<CElement>& children) const;

    // Local name, namespace URI, the XML text of the node and its subtree;
    // empty when absent (and for an empty handle).
    void GetBaseName(std::wstring& name) const;
    void GetNamespaceURI(std::wstring& uri) const;
    void GetXml(std::wstring& xml) const;
    // True when the first child is a text node: its text in the ANSI code
    // page. The output is always assigned (empty when false).
    bool GetFirstText(std::string& text) const;

    // This node transformed by the style sheet; throws "The XSL
    // transformation could not be applied" when that fails.
    void Transform(const CNode& styleSheet, std::wstring& result) const;

protected:
    const std::shared_ptr<platform::XmlNode>& Node() const { return m_node; }

private:
    std::shared_ptr<platform::XmlNode> m_node;
};
}
