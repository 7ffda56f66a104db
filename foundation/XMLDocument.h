#pragma once
// An XML document read from text or a local file, with its root element,
// optional XPath namespaces and an optional schema. Text from other users is
// safe to load: nothing is fetched from the network, no DTD is read, no
// external entity is expanded, and only local files are opened.

#include "foundation/XMLElement.h"

#include <memory>
#include <string>

namespace platform
{
class XmlDocument;
}

namespace nsXMLParser
{
class CDocument
{
public:
    // Each constructor throws "Failed to construct MS XML Parser Version 6.0"
    // when the document cannot be made.
    CDocument();
    // Then SetSelectionNamespaces.
    explicit CDocument(const std::wstring& selectionNamespaces);
    // Then SetSchema and SetSelectionNamespaces.
    CDocument(const std::wstring& selectionNamespaces, const std::wstring& schemaNamespace,
              const std::wstring& schemaText);

    // True when the text was accepted and has a root element, which becomes
    // the root; false leaves the previous root in place.
    bool LoadXml(const std::wstring& text);
    // Throws "Could not load file <path>\n<parse error text>" on failure.
    void LoadFile(const std::wstring& path);
    // Throws "Could not save file <path>\n<error description>" on failure.
    void SaveFile(const std::wstring& path) const;
    // The reason, " Line:<line> Column:<column> - " and the source text of
    // the last parse error.
    std::wstring GetParseErrorText() const;

    // XPath as the selection language, with the prefixes of the blank-
    // separated declarations xmlns:prefix='uri'; throws "Set namespaces
    // failed" when they are refused.
    void SetSelectionNamespaces(const std::wstring& namespaces);
    // Throws "Failed to Add Schema" or "Set schema failed".
    void SetSchema(const std::wstring& schemaNamespace, const std::wstring& schemaText);

    CElement root;

private:
    bool TakeRoot();

    std::shared_ptr<platform::XmlDocument> m_document;
};
}
