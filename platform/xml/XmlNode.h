#pragma once
// Nodes of a parsed XML document, in the object model the reader expects: a
// node has a type, names, text, a typed value, children, attributes (the
// namespace declarations among them, as "xmlns" and "xmlns:prefix"), XPath
// selection and XSL transformation. A node handle keeps its document alive,
// so handles stay valid after the document object has loaded another text.
// Everything runs over libxml2 and libxslt with network access, DTDs and
// external entities off.

#include <memory>
#include <string>
#include <vector>

struct VARIANT;
struct _xmlNode;
struct _xmlNs;

namespace platform
{
class XmlTree;
class XmlNamedNodeMap;

// Node types in the object model's numbering.
enum class XmlNodeType
{
    element = 1,
    attribute = 2,
    text = 3,
    cdataSection = 4,
    entityReference = 5,
    processingInstruction = 7,
    comment = 8,
    document = 9,
    other = 0,
};

class XmlNode
{
public:
    using Ptr = std::shared_ptr<XmlNode>;

    // Made by the document and by other nodes. A namespace declaration is
    // given as its element and the declaration.
    XmlNode(std::shared_ptr<XmlTree> tree, _xmlNode* node, _xmlNs* declaration = nullptr);

    XmlNodeType GetNodeType() const;
    // The local name ("xmlns" or the declared prefix for a declaration).
    std::wstring GetBaseName() const;
    // The name with its prefix.
    std::wstring GetNodeName() const;
    std::wstring GetNamespaceURI() const;
    // The node and its subtree as XML text.
    std::wstring GetXml() const;
    // The node's text: an element's is the text of all its descendants.
    std::wstring GetText() const;

    // Without a schema type the typed value is the text (VT_BSTR).
    bool GetTypedValue(VARIANT& value) const;
    // Replaces the node's text by the value's text; false for a value that has
    // no text or a node that holds none.
    bool SetTypedValue(const VARIANT& value);

    bool HasChildNodes() const;
    // Null for the document and for attributes (which have no parent).
    Ptr GetParentNode() const;
    Ptr GetFirstChild() const;
    std::vector<Ptr> GetChildNodes() const;
    // The attributes of an element; null for every other node.
    std::shared_ptr<XmlNamedNodeMap> GetAttributes() const;

    // XPath 1.0 from this node, with the prefixes of the document's selection
    // namespaces. False when the expression is malformed or gives no node set.
    bool SelectNodes(const std::wstring& expression, std::vector<Ptr>& nodes) const;
    // The first match in document order; null when nothing matches.
    bool SelectSingleNode(const std::wstring& expression, Ptr& node) const;

    // Applies the style sheet (a style-sheet document or its root element) to
    // this node; the result is the serialised output. The transformation may
    // read and write no file and no network resource.
    bool TransformNode(const XmlNode& styleSheet, std::wstring& result) const;

    const std::shared_ptr<XmlTree>& GetTree() const { return m_tree; }
    _xmlNode* GetLibraryNode() const { return m_node; }

private:
    std::shared_ptr<XmlTree> m_tree;
    _xmlNode* m_node;
    _xmlNs* m_declaration;
};

// The attributes of one element: its namespace declarations first, then its
// attributes, each in document order, with an enumeration cursor.
class XmlNamedNodeMap
{
public:
    explicit XmlNamedNodeMap(XmlNode::Ptr element);

    size_t GetLength() const;
    XmlNode::Ptr GetItem(size_t index) const;
    // By the name with its prefix, matched exactly; null when absent.
    XmlNode::Ptr GetNamedItem(const std::wstring& name) const;
    void Reset() { m_cursor = 0; }
    // The next attribute of the enumeration; null after the last.
    XmlNode::Ptr NextNode();

private:
    std::vector<XmlNode::Ptr> Items() const;

    XmlNode::Ptr m_element;
    size_t m_cursor = 0;
};
}
