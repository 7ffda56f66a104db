#include "platform/xml/XmlTree.h"

#include "platform/text/Text.h"

#include <libxml/parser.h>
#include <libxslt/documents.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <mutex>

namespace platform
{
namespace
{
thread_local XmlErrorCapture* t_capture = nullptr;

void IgnoreGenericError(void*, const char*, ...) {}

xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr)
{
    return nullptr;
}

xmlDocPtr RefuseDocument(const xmlChar*, xmlDictPtr, int, void*, xsltLoadType) { return nullptr; }
}

XmlTree::XmlTree(xmlDocPtr doc, std::shared_ptr<XmlDocumentSettings> settings)
    : m_doc(doc), m_settings(std::move(settings))
{
}

XmlTree::~XmlTree()
{
    for (xmlNodePtr node : m_detached)
        xmlFreeNode(node);
    xmlFreeDoc(m_doc);
}

void InitialiseXmlLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(&RefuseExternalEntity);
        xsltSetLoaderFunc(&RefuseDocument);
        xsltSetGenericErrorFunc(nullptr, &IgnoreGenericError);
    });
}

XmlErrorCapture::XmlErrorCapture()
    : m_outer(t_capture), m_previousStructured(xmlStructuredError),
      m_previousStructuredContext(xmlStructuredErrorContext), m_previousGeneric(xmlGenericError),
      m_previousGenericContext(xmlGenericErrorContext)
{
    InitialiseXmlLibrary();
    t_capture = this;
    xmlSetStructuredErrorFunc(this, &XmlErrorCapture::Handler);
    xmlSetGenericErrorFunc(nullptr, &IgnoreGenericError);
}

XmlErrorCapture::~XmlErrorCapture()
{
    xmlSetGenericErrorFunc(m_previousGenericContext, m_previousGeneric);
    xmlSetStructuredErrorFunc(m_previousStructuredContext, m_previousStructured);
    t_capture = m_outer;
}

XmlErrorCapture* XmlErrorCapture::Current() { return t_capture; }

void XmlErrorCapture::Handler(void* capture, xmlErrorPtr error)
{
    if (!capture || !error || error->level < XML_ERR_ERROR)
        return;
    static_cast<XmlErrorCapture*>(capture)->Record(error->code, error->message ? error->message : "", error->line,
                                                   error->int2);
}

void XmlErrorCapture::Record(int code, std::string message, long line, long column)
{
    if (m_hasError)
        return;
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    m_hasError = true;
    m_code = code;
    m_message = std::move(message);
    m_line = line;
    m_column = column;
}

std::string ToXmlText(std::wstring_view text) { return platform::ToUtf8(text); }

std::wstring FromXmlText(const xmlChar* text)
{
    return text ? platform::FromUtf8(reinterpret_cast<const char*>(text)) : std::wstring();
}
}
