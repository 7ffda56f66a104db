#pragma once
// Inside the XML stand-in only: the parsed document that node handles share,
// the document object's settings, and the library's error capture.

#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{
class XmlSchemaCollection;

struct XmlSelectionNamespace
{
    std::string prefix;
    std::string uri;
};

// The properties of a document object, seen by every tree it loads.
struct XmlDocumentSettings
{
    std::vector<XmlSelectionNamespace> selectionNamespaces;
    std::shared_ptr<XmlSchemaCollection> schemas;
};

// One parsed document. Nodes taken out of it (when a node's text is replaced)
// are kept until the tree goes, since handles may still point at them.
class XmlTree
{
public:
    XmlTree(xmlDocPtr doc, std::shared_ptr<XmlDocumentSettings> settings);
    ~XmlTree();
    XmlTree(const XmlTree&) = delete;
    XmlTree& operator=(const XmlTree&) = delete;

    xmlDocPtr Doc() const { return m_doc; }
    const XmlDocumentSettings& Settings() const { return *m_settings; }
    void KeepDetached(xmlNodePtr node) { m_detached.push_back(node); }

private:
    xmlDocPtr m_doc;
    std::shared_ptr<XmlDocumentSettings> m_settings;
    std::vector<xmlNodePtr> m_detached;
};

// Sets the library up once: no external entity or document is ever loaded,
// and the library prints nothing.
void InitialiseXmlLibrary();

// While it lives, the library's errors on this thread go to it instead of
// standard error; it keeps the first one.
class XmlErrorCapture
{
public:
    XmlErrorCapture();
    ~XmlErrorCapture();
    XmlErrorCapture(const XmlErrorCapture&) = delete;
    XmlErrorCapture& operator=(const XmlErrorCapture&) = delete;

    static void Handler(void* capture, xmlErrorPtr error);
    // Records an error of our own (ignored when one came first).
    void Record(int code, std::string message, long line, long column);

    bool HasError() const { return m_hasError; }
    int Code() const { return m_code; }
    const std::string& Message() const { return m_message; }
    long Line() const { return m_line; }
    long Column() const { return m_column; }
    // The capture of the calling thread's innermost scope; null outside one.
    static XmlErrorCapture* Current();

private:
    bool m_hasError = false;
    int m_code = 0;
    std::string m_message;
    long m_line = 0;
    long m_column = 0;
    XmlErrorCapture* m_outer;
    xmlStructuredErrorFunc m_previousStructured;
    void* m_previousStructuredContext;
    xmlGenericErrorFunc m_previousGeneric;
    void* m_previousGenericContext;
};

std::string ToXmlText(std::wstring_view text);
std::wstring FromXmlText(const xmlChar* text);
}
