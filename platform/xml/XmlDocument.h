#pragma once
// An XML document object: loads text or a local file, saves, reports the
// last parse error, and carries the properties and schemas that selection
// and loading use. Loading is safe for text from other users: no network
// access, no external entity and no DTD (a document with a document type
// declaration is refused, as the platform's parser does by default), and a
// document whose root namespace has a schema in the attached collection must
// be valid against it.

#include "platform/xml/XmlNode.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform
{
class XmlSchemaCollection;
struct XmlDocumentSettings;

struct XmlParseError
{
    long errorCode = 0;
    std::wstring reason;
    // The line of the text where the error lies, when the text has lines.
    std::wstring srcText;
    long line = 0;
    long linepos = 0;
};

class XmlDocument
{
public:
    // Null when the document object cannot be made.
    static std::shared_ptr<XmlDocument> Create();

    XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Parses the text; false (the document then empty) when it is not
    // well-formed, has a DTD, or is invalid against its schema.
    bool LoadXml(std::wstring_view text);
    // Loads a local file, named by its path or a file:// URL; other URLs are
    // refused.
    bool Load(const std::wstring& location);
    // Writes the document as UTF-8 to a local file (through a temporary file
    // beside it, renamed over the old one). On failure the thread's error
    // information describes why.
    bool Save(const std::wstring& path);

    XmlNode::Ptr GetDocumentElement() const;
    // The document itself as a node; null while it is empty.
    XmlNode::Ptr GetDocumentNode() const;
    const XmlParseError& GetParseError() const { return m_parseError; }

    // "SelectionLanguage" (only "XPath") and "SelectionNamespaces" (blank
    // separated declarations xmlns:prefix='uri'). False for another property
    // or a malformed value.
    bool SetProperty(const std::wstring& name, const std::wstring& value);
    void SetSchemas(std::shared_ptr<XmlSchemaCollection> schemas);

private:
    bool Parse(const std::string& bytes, const std::string& url, bool decoded);

    std::shared_ptr<XmlDocumentSettings> m_settings;
    std::shared_ptr<XmlTree> m_tree;
    XmlParseError m_parseError;
};
}
