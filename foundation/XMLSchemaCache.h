#pragma once
// A collection of XML schemas by target namespace, which a document uses to
// validate what it loads.

#include <memory>
#include <string>

namespace platform
{
class XmlSchemaCollection;
}

namespace nsXMLParser
{
class CSchemaCache
{
public:
    // Throws "Failed to construct MS XML Parser Version 6.0" when the
    // collection cannot be made.
    CSchemaCache();

    // Loads the schema text and adds it under the namespace; throws "Failed
    // to Add Schema" when it does not load or is refused.
    void AddSchema(const std::wstring& schemaNamespace, const std::wstring& schemaText);

    const std::shared_ptr<platform::XmlSchemaCollection>& GetCollection() const { return m_collection; }

private:
    std::shared_ptr<platform::XmlSchemaCollection> m_collection;
};
}
