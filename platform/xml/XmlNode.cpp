#include "platform/xml/XmlNode.h"

#include "platform/text/Text.h"
#include "platform/text/Variant.h"
#include "platform/xml/XmlTree.h"

#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

namespace platform
{
namespace
{
constexpr const char kXmlnsNamespace[] = "http://www.w3.org/2000/xmlns/";

std::wstring QualifiedName(const xmlNode* node)
{
    std::wstring name = FromXmlText(node->name);
    if (node->ns && node->ns->prefix)
        name = FromXmlText(node->ns->prefix) + L":" + name;
    return name;
}

// Attribute value text with the characters that end or break it escaped.
std::wstring EscapeAttribute(const std::wstring& text)
{
    std::wstring out;
    for (wchar_t c : text)
    {
        switch (c)
        {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'"': out += L"&quot;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

// The node as the only content of a new document, for the transformation,
// which may change the documents it works on.
xmlDocPtr CopyAsDocument(const xmlNode* node)
{
    if (node->type == XML_DOCUMENT_NODE)
        return xmlCopyDoc(reinterpret_cast<xmlDocPtr>(const_cast<xmlNode*>(node)), 1);
    if (node->type != XML_ELEMENT_NODE)
        return nullptr;
    if (node->doc && xmlDocGetRootElement(node->doc) == node)
        return xmlCopyDoc(node->doc, 1);
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    if (!doc)
        return nullptr;
    xmlNodePtr copy = xmlDocCopyNode(const_cast<xmlNode*>(node), doc, 1);
    if (!copy)
    {
        xmlFreeDoc(doc);
        return nullptr;
    }
    xmlDocSetRootElement(doc, copy);
    return doc;
}

// Replaces the children of an element or attribute by one text node. The
// old children stay with the tree, since handles may point at them.
bool ReplaceChildrenByText(XmlTree& tree, xmlNodePtr node, const std::string& text)
{
    xmlNodePtr textNode = xmlNewDocTextLen(node->doc, BAD_CAST text.data(), static_cast<int>(text.size()));
    if (!textNode)
        return false;
    while (xmlNodePtr child = node->children)
    {
        xmlUnlinkNode(child);
        tree.KeepDetached(child);
    }
    if (!xmlAddChild(node, textNode))
    {
        xmlFreeNode(textNode);
        return false;
    }
    return true;
}
}

XmlNode::XmlNode(std::shared_ptr<XmlTree> tree, _xmlNode* node, _xmlNs* declaration)
    : m_tree(std::move(tree)), m_node(node), m_declaration(declaration)
{
}

XmlNodeType XmlNode::GetNodeType() const
{
    if (m_declaration)
        return XmlNodeType::attribute;
    switch (m_node->type)
    {
    case XML_ELEMENT_NODE: return XmlNodeType::element;
    case XML_ATTRIBUTE_NODE: return XmlNodeType::attribute;
    case XML_TEXT_NODE: return XmlNodeType::text;
    case XML_CDATA_SECTION_NODE: return XmlNodeType::cdataSection;
    case XML_ENTITY_REF_NODE: return XmlNodeType::entityReference;
    case XML_PI_NODE: return XmlNodeType::processingInstruction;
    case XML_COMMENT_NODE: return XmlNodeType::comment;
    case XML_DOCUMENT_NODE: return XmlNodeType::document;
    default: return XmlNodeType::other;
    }
}

std::wstring XmlNode::GetBaseName() const
{
    if (m_declaration)
        return m_declaration->prefix ? FromXmlText(m_declaration->prefix) : L"xmlns";
    switch (m_node->type)
    {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
    case XML_PI_NODE:
    case XML_ENTITY_REF_NODE: return FromXmlText(m_node->name);
    default: return std::wstring();
    }
}

std::wstring XmlNode::GetNodeName() const
{
    if (m_declaration)
        return m_declaration->prefix ? L"xmlns:" + FromXmlText(m_declaration->prefix) : L"xmlns";
    switch (m_node->type)
    {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: return QualifiedName(m_node);
    case XML_PI_NODE:
    case XML_ENTITY_REF_NODE: return FromXmlText(m_node->name);
    case XML_TEXT_NODE: return L"#text";
    case XML_CDATA_SECTION_NODE: return L"#cdata-section";
    case XML_COMMENT_NODE: return L"#comment";
    case XML_DOCUMENT_NODE: return L"#document";
    default: return std::wstring();
    }
}

std::wstring XmlNode::GetNamespaceURI() const
{
    if (m_declaration)
        return FromXmlText(BAD_CAST kXmlnsNamespace);
    if ((m_node->type == XML_ELEMENT_NODE || m_node->type == XML_ATTRIBUTE_NODE) && m_node->ns)
        return FromXmlText(m_node->ns->href);
    return std::wstring();
}

std::wstring XmlNode::GetXml() const
{
    if (m_declaration)
        return GetNodeName() + L"=\"" + EscapeAttribute(FromXmlText(m_declaration->href)) + L"\"";
    XmlErrorCapture capture;
    std::wstring xml;
    if (m_node->type == XML_DOCUMENT_NODE)
    {
        xmlChar* text = nullptr;
        int size = 0;
        xmlDocDumpMemoryEnc(reinterpret_cast<xmlDocPtr>(m_node), &text, &size, "UTF-8");
        xml = FromXmlText(text);
        xmlFree(text);
        return xml;
    }
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer)
        return xml;
    if (xmlNodeDump(buffer, m_node->doc, m_node, 0, 0) >= 0)
        xml = FromXmlText(xmlBufferContent(buffer));
    xmlBufferFree(buffer);
    // An attribute is written with the blank that separates it from its element.
    if (m_node->type == XML_ATTRIBUTE_NODE && !xml.empty() && xml.front() == L' ')
        xml.erase(0, 1);
    return xml;
}

std::wstring XmlNode::GetText() const
{
    if (m_declaration)
        return FromXmlText(m_declaration->href);
    xmlChar* content = xmlNodeGetContent(m_node);
    std::wstring text = FromXmlText(content);
    xmlFree(content);
    return text;
}

bool XmlNode::GetTypedValue(VARIANT& value) const
{
    value = MakeStringVariant(GetText());
    return true;
}

bool XmlNode::SetTypedValue(const VARIANT& value)
{
    VARIANT text = value;
    if (m_declaration || !VariantChangeType(text, VT_BSTR, LOCALE_EN_GB))
        return false;
    const std::string bytes = ToXmlText(text.bstrVal);
    switch (m_node->type)
    {
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE: return ReplaceChildrenByText(*m_tree, m_node, bytes);
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: xmlNodeSetContent(m_node, BAD_CAST bytes.c_str()); return true;
    default: return false;
    }
}

bool XmlNode::HasChildNodes() const { return !m_declaration && m_node->children; }

XmlNode::Ptr XmlNode::GetParentNode() const
{
    if (m_declaration || m_node->type == XML_ATTRIBUTE_NODE || !m_node->parent)
        return nullptr;
    return std::make_shared<XmlNode>(m_tree, m_node->parent);
}

XmlNode::Ptr XmlNode::GetFirstChild() const
{
    if (m_declaration || !m_node->children)
        return nullptr;
    return std::make_shared<XmlNode>(m_tree, m_node->children);
}

std::vector<XmlNode::Ptr> XmlNode::GetChildNodes() const
{
    std::vector<Ptr> children;
    if (m_declaration)
        return children;
    for (xmlNodePtr child = m_node->children; child; child = child->next)
        children.push_back(std::make_shared<XmlNode>(m_tree, child));
    return children;
}

std::shared_ptr<XmlNamedNodeMap> XmlNode::GetAttributes() const
{
    if (m_declaration || m_node->type != XML_ELEMENT_NODE)
        return nullptr;
    return std::make_shared<XmlNamedNodeMap>(std::make_shared<XmlNode>(m_tree, m_node));
}

bool XmlNode::SelectNodes(const std::wstring& expression, std::vector<Ptr>& nodes) const
{
    nodes.clear();
    XmlErrorCapture capture;
    xmlXPathContextPtr context = xmlXPathNewContext(m_tree->Doc());
    if (!context)
        return false;
    context->node = m_node;
    bool ok = true;
    for (const XmlSelectionNamespace& ns : m_tree->Settings().selectionNamespaces)
        ok = ok && xmlXPathRegisterNs(context, BAD_CAST ns.prefix.c_str(), BAD_CAST ns.uri.c_str()) == 0;
    const std::string text = ToXmlText(expression);
    xmlXPathObjectPtr result = ok ? xmlXPathEvalExpression(BAD_CAST text.c_str(), context) : nullptr;
    ok = result && result->type == XPATH_NODESET;
    if (ok && result->nodesetval)
    {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i)
        {
            xmlNodePtr node = result->nodesetval->nodeTab[i];
            // Nodes of the namespace axis are the evaluator's own copies.
            if (node && node->type != XML_NAMESPACE_DECL)
                nodes.push_back(std::make_shared<XmlNode>(m_tree, node));
        }
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    if (!ok)
        nodes.clear();
    return ok;
}

bool XmlNode::SelectSingleNode(const std::wstring& expression, Ptr& node) const
{
    std::vector<Ptr> nodes;
    if (!SelectNodes(expression, nodes))
        return false;
    node = nodes.empty() ? nullptr : nodes.front();
    return true;
}

bool XmlNode::TransformNode(const XmlNode& styleSheet, std::wstring& result) const
{
    if (m_declaration || styleSheet.m_declaration)
        return false;
    XmlErrorCapture capture;
    xmlDocPtr sheetDocument = CopyAsDocument(styleSheet.m_node);
    if (!sheetDocument)
        return false;
    xsltStylesheetPtr sheet = xsltParseStylesheetDoc(sheetDocument);
    if (!sheet)
    {
        xmlFreeDoc(sheetDocument);
        return false;
    }
    bool ok = false;
    xmlDocPtr source = CopyAsDocument(m_node);
    xsltTransformContextPtr context = source ? xsltNewTransformContext(sheet, source) : nullptr;
    xsltSecurityPrefsPtr security = context ? xsltNewSecurityPrefs() : nullptr;
    if (security)
    {
        for (xsltSecurityOption option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                          XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
            xsltSetSecurityPrefs(security, option, xsltSecurityForbid);
        xsltSetCtxtSecurityPrefs(security, context);
        xmlDocPtr output = xsltApplyStylesheetUser(sheet, source, nullptr, nullptr, nullptr, context);
        if (output && context->state == XSLT_STATE_OK)
        {
            // The result is text in memory: UTF-8 whatever the sheet asks for.
            xmlChar* savedEncoding = sheet->encoding;
            sheet->encoding = BAD_CAST "UTF-8";
            xmlChar* text = nullptr;
            int size = 0;
            ok = xsltSaveResultToString(&text, &size, output, sheet) == 0;
            sheet->encoding = savedEncoding;
            if (ok)
                result = text ? FromUtf8(std::string_view(reinterpret_cast<const char*>(text), size)) : std::wstring();
            xmlFree(text);
        }
        xmlFreeDoc(output);
        xsltFreeSecurityPrefs(security);
    }
    if (context)
        xsltFreeTransformContext(context);
    xmlFreeDoc(source);
    xsltFreeStylesheet(sheet);
    return ok;
}

XmlNamedNodeMap::XmlNamedNodeMap(XmlNode::Ptr element) : m_element(std::move(element)) {}

std::vector<XmlNode::Ptr> XmlNamedNodeMap::Items() const
{
    std::vector<XmlNode::Ptr> items;
    xmlNodePtr element = m_element->GetLibraryNode();
    for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next)
        items.push_back(std::make_shared<XmlNode>(m_element->GetTree(), element, ns));
    for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next)
        items.push_back(std::make_shared<XmlNode>(m_element->GetTree(), reinterpret_cast<xmlNodePtr>(attribute)));
    return items;
}

size_t XmlNamedNodeMap::GetLength() const
{
    size_t count = 0;
    xmlNodePtr element = m_element->GetLibraryNode();
    for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next)
        ++count;
    for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next)
        ++count;
    return count;
}

XmlNode::Ptr XmlNamedNodeMap::GetItem(size_t index) const
{
    auto items = Items();
    return index < items.size() ? items[index] : nullptr;
}

XmlNode::Ptr XmlNamedNodeMap::GetNamedItem(const std::wstring& name) const
{
    for (auto& item : Items())
        if (item->GetNodeName() == name)
            return item;
    return nullptr;
}

XmlNode::Ptr XmlNamedNodeMap::NextNode()
{
    XmlNode::Ptr item = GetItem(m_cursor);
    if (item)
        ++m_cursor;
    return item;
}
}
