#pragma once
// A node handle with the node's attributes. Attribute names are matched
// exactly, with their prefix; values convert under locale 2057 as the node's
// own getters do.

#include "foundation/XMLNode.h"

#include <list>
#include <map>
#include <memory>
#include <string>

namespace platform
{
class XmlNamedNodeMap;
}

namespace nsXMLParser
{
class CElement : public CNode
{
public:
    CElement() = default;
    // Takes the node's attribute map with it (none for nodes other than
    // elements).
    explicit CElement(std::shared_ptr<platform::XmlNode> node);

    bool GetAttribute(const std::wstring& name, VARIANT& value) const;
    bool GetUIntAttribute(const std::wstring& name, uint32_t& value) const;
    bool GetIntAttribute(const std::wstring& name, int32_t& value) const;
    bool GetDoubleAttribute(const std::wstring& name, double& value) const;
    bool GetBoolAttribute(const std::wstring& name, bool& value) const;
    bool GetStringAttribute(const std::wstring& name, std::wstring& value) const;
    // The text in the ANSI code page.
    bool GetStringAttribute(const std::wstring& name, std::string& value) const;
    bool GetDateAttribute(const std::wstring& name, platform::OleDateTime& value) const;
    bool GetDateTimeAttribute(const std::wstring& name, SYSTEMTIME& value) const;
    bool GetAttributeNode(const std::wstring& name, CElement& attribute) const;

    // Empties the list, then appends every attribute name in document order;
    // on failure (also without an attribute map) the list is empty and the
    // result false.
    bool GetAttributeNames(std::list<std::wstring>& names) const;
    // Inserts every attribute's name and text; an existing key keeps its
    // value. False without an attribute map.
    bool GetAttributes(std::map<std::wstring, std::wstring>& attributes) const;
    // 0 without an attribute map.
    size_t GetAttributeCount() const;

private:
    CNode Attribute(const std::wstring& name) const;

    std::shared_ptr<platform::XmlNamedNodeMap> m_attributes;
};
}
