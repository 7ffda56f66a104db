#include "foundation/XMLSchemaCache.h"

#include "foundation/XMLParserException.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlSchemaCollection.h"

namespace nsXMLParser
{
namespace
{
constexpr const wchar_t kConstructionFailed[] = L"Failed to construct MS XML Parser Version 6.0";
}

CSchemaCache::CSchemaCache() : m_collection(platform::XmlSchemaCollection::Create())
{
    if (!m_collection)
        throw exception(std::wstring(kConstructionFailed));
}

void CSchemaCache::AddSchema(const std::wstring& schemaNamespace, const std::wstring& schemaText)
{
    const auto schema = platform::XmlDocument::Create();
    if (!schema || !schema->LoadXml(schemaText) || !m_collection->Add(schemaNamespace, *schema))
        throw exception(std::wstring(L"Failed to Add Schema"));
}
}
