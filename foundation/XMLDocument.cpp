#include "foundation/XMLDocument.h"

#include "foundation/ComErrorDescription.h"
#include "foundation/XMLParserException.h"
#include "foundation/XMLSchemaCache.h"
#include "platform/xml/XmlDocument.h"

namespace nsXMLParser
{
CDocument::CDocument() : m_document(platform::XmlDocument::Create())
{
    if (!m_document)
        throw exception(std::wstring(L"Failed to construct MS XML Parser Version 6.0"));
}

CDocument::CDocument(const std::wstring& selectionNamespaces) : CDocument()
{
    SetSelectionNamespaces(selectionNamespaces);
}

CDocument::CDocument(const std::wstring& selectionNamespaces, const std::wstring& schemaNamespace,
                     const std::wstring& schemaText)
    : CDocument()
{
    SetSchema(schemaNamespace, schemaText);
    SetSelectionNamespaces(selectionNamespaces);
}

bool CDocument::TakeRoot()
{
    auto element = m_document->GetDocumentElement();
    if (!element)
        return false;
    root = CElement(std::move(element));
    return true;
}

bool CDocument::LoadXml(const std::wstring& text) { return m_document->LoadXml(text) && TakeRoot(); }

void CDocument::LoadFile(const std::wstring& path)
{
    if (!m_document->Load(path) || !TakeRoot())
        throw exception(L"Could not load file " + path + L"\n" + GetParseErrorText());
}

void CDocument::SaveFile(const std::wstring& path) const
{
    if (!m_document->Save(path))
        throw exception(L"Could not save file " + path + L"\n" + GetComErrorDescription());
}

std::wstring CDocument::GetParseErrorText() const
{
    if (!m_document)
        return std::wstring();
    const platform::XmlParseError& error = m_document->GetParseError();
    return error.reason + L" Line:" + std::to_wstring(error.line) + L" Column:" + std::to_wstring(error.linepos) +
           L" - " + error.srcText;
}

void CDocument::SetSelectionNamespaces(const std::wstring& namespaces)
{
    if (!m_document->SetProperty(L"SelectionLanguage", L"XPath") ||
        !m_document->SetProperty(L"SelectionNamespaces", namespaces))
        throw exception(std::wstring(L"Set namespaces failed"));
}

void CDocument::SetSchema(const std::wstring& schemaNamespace, const std::wstring& schemaText)
{
    CSchemaCache cache;
    cache.AddSchema(schemaNamespace, schemaText);
    if (!cache.GetCollection())
        throw exception(std::wstring(L"Set schema failed"));
    m_document->SetSchemas(cache.GetCollection());
}
}
