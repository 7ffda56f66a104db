#pragma once
// XML schemas by target namespace, for validating documents as they load.

#include <memory>
#include <string>
#include <vector>

struct _xmlSchema;

namespace platform
{
class XmlDocument;
class XmlTree;

class XmlSchemaCollection
{
public:
    // Null when the collection cannot be made.
    static std::shared_ptr<XmlSchemaCollection> Create();

    XmlSchemaCollection() = default;
    ~XmlSchemaCollection();
    XmlSchemaCollection(const XmlSchemaCollection&) = delete;
    XmlSchemaCollection& operator=(const XmlSchemaCollection&) = delete;

    // Compiles the loaded schema document and keeps it under the namespace,
    // replacing an earlier one. False when the document is no schema or its
    // target namespace is another.
    bool Add(const std::wstring& namespaceUri, const XmlDocument& schema);

    // The schema for a namespace (UTF-8); null when there is none.
    _xmlSchema* Find(const std::string& namespaceUri) const;

private:
    struct Entry
    {
        std::string namespaceUri;
        std::shared_ptr<XmlTree> tree;
        _xmlSchema* schema = nullptr;
    };
    std::vector<Entry> m_entries;
};
}
