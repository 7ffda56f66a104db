#include "platform/xml/XmlSchemaCollection.h"

#include "platform/text/Text.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlTree.h"

#include <libxml/xmlschemas.h>
#include <libxml/schemasInternals.h>

namespace platform
{
std::shared_ptr<XmlSchemaCollection> XmlSchemaCollection::Create()
{
    try
    {
        InitialiseXmlLibrary();
        return std::make_shared<XmlSchemaCollection>();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

XmlSchemaCollection::~XmlSchemaCollection()
{
    for (Entry& entry : m_entries)
        xmlSchemaFree(entry.schema);
}

bool XmlSchemaCollection::Add(const std::wstring& namespaceUri, const XmlDocument& schemaDocument)
{
    const XmlNode::Ptr document = schemaDocument.GetDocumentNode();
    if (!document)
        return false;
    XmlErrorCapture capture;
    // The compiler works on a copy, which the schema keeps.
    xmlDocPtr copy = xmlCopyDoc(document->GetTree()->Doc(), 1);
    if (!copy)
        return false;
    auto tree = std::make_shared<XmlTree>(copy, nullptr);
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewDocParserCtxt(copy);
    if (!parser)
        return false;
    xmlSchemaSetParserStructuredErrors(parser, &XmlErrorCapture::Handler, &capture);
    xmlSchemaPtr schema = xmlSchemaParse(parser);
    xmlSchemaFreeParserCtxt(parser);
    if (!schema)
        return false;
    const std::string target = schema->targetNamespace ? reinterpret_cast<const char*>(schema->targetNamespace) : "";
    if (target != ToUtf8(namespaceUri))
    {
        xmlSchemaFree(schema);
        return false;
    }
    for (Entry& entry : m_entries)
        if (entry.namespaceUri == target)
        {
            xmlSchemaFree(entry.schema);
            entry.schema = schema;
            entry.tree = std::move(tree);
            return true;
        }
    m_entries.push_back({target, std::move(tree), schema});
    return true;
}

_xmlSchema* XmlSchemaCollection::Find(const std::string& namespaceUri) const
{
    for (const Entry& entry : m_entries)
        if (entry.namespaceUri == namespaceUri)
            return entry.schema;
    return nullptr;
}
}
