#include "foundation/XMLElement.h"

#include "foundation/StringConversions.h"
#include "platform/xml/XmlNode.h"

namespace nsXMLParser
{
CElement::CElement(std::shared_ptr<platform::XmlNode> node)
    : CNode(node), m_attributes(node ? node->GetAttributes() : nullptr)
{
}

CNode CElement::Attribute(const std::wstring& name) const
{
    return CNode(m_attributes ? m_attributes->GetNamedItem(name) : nullptr);
}

bool CElement::GetAttribute(const std::wstring& name, VARIANT& value) const
{
    return Attribute(name).GetTypedValue(value);
}

bool CElement::GetUIntAttribute(const std::wstring& name, uint32_t& value) const
{
    return Attribute(name).GetUInt(value);
}

bool CElement::GetIntAttribute(const std::wstring& name, int32_t& value) const { return Attribute(name).GetInt(value); }

bool CElement::GetDoubleAttribute(const std::wstring& name, double& value) const
{
    return Attribute(name).GetDouble(value);
}

bool CElement::GetBoolAttribute(const std::wstring& name, bool& value) const { return Attribute(name).GetBool(value); }

bool CElement::GetStringAttribute(const std::wstring& name, std::wstring& value) const
{
    return Attribute(name).GetText(value);
}

bool CElement::GetStringAttribute(const std::wstring& name, std::string& value) const
{
    std::wstring text;
    if (!GetStringAttribute(name, text))
        return false;
    // Up to a terminator, as from a buffer.
    value = ToNarrowString(text.c_str());
    return true;
}

bool CElement::GetDateAttribute(const std::wstring& name, platform::OleDateTime& value) const
{
    return Attribute(name).GetDate(value);
}

bool CElement::GetDateTimeAttribute(const std::wstring& name, SYSTEMTIME& value) const
{
    return Attribute(name).GetDateTime(value);
}

bool CElement::GetAttributeNode(const std::wstring& name, CElement& attribute) const
{
    auto node = m_attributes ? m_attributes->GetNamedItem(name) : nullptr;
    if (!node)
        return false;
    attribute = CElement(std::move(node));
    return true;
}

bool CElement::GetAttributeNames(std::list<std::wstring>& names) const
{
    names.clear();
    if (!m_attributes)
        return false;
    for (size_t i = 0, count = m_attributes->GetLength(); i < count; ++i)
    {
        const auto item = m_attributes->GetItem(i);
        if (!item)
        {
            names.clear();
            return false;
        }
        names.push_back(item->GetNodeName());
    }
    return true;
}

bool CElement::GetAttributes(std::map<std::wstring, std::wstring>& attributes) const
{
    if (!m_attributes)
        return false;
    m_attributes->Reset();
    while (const auto item = m_attributes->NextNode())
        attributes.emplace(item->GetNodeName(), item->GetText());
    return true;
}

size_t CElement::GetAttributeCount() const { return m_attributes ? m_attributes->GetLength() : 0; }
}
