#include "foundation/XMLNode.h"

#include "foundation/StringConversions.h"
#include "foundation/XMLDateTime.h"
#include "foundation/XMLElement.h"
#include "foundation/XMLParserException.h"
#include "platform/text/OleDateTime.h"
#include "platform/xml/XmlNode.h"

#include <vector>

namespace nsXMLParser
{
namespace
{
// The node's typed value changed to the type under locale 2057, then taken out
// of the variant; the output is untouched when any step fails.
template <typename T, typename Take>
bool ReadTypedValue(const std::shared_ptr<platform::XmlNode>& node, VARTYPE type, T& value, Take take)
{
    VARIANT typed;
    if (!node || !node->GetTypedValue(typed) || !platform::VariantChangeType(typed, type, LOCALE_EN_GB, 0))
        return false;
    value = take(typed);
    return true;
}
}

CNode::CNode(std::shared_ptr<platform::XmlNode> node) : m_node(std::move(node)) {}

bool CNode::GetUInt(uint32_t& value) const
{
    return ReadTypedValue(m_node, VT_UI4, value, [](const VARIANT& v) { return v.ulVal; });
}

bool CNode::GetInt(int32_t& value) const
{
    return ReadTypedValue(m_node, VT_I4, value, [](const VARIANT& v) { return v.lVal; });
}

bool CNode::GetDouble(double& value) const
{
    return ReadTypedValue(m_node, VT_R8, value, [](const VARIANT& v) { return v.dblVal; });
}

bool CNode::GetBool(bool& value) const
{
    return ReadTypedValue(m_node, VT_BOOL, value, [](const VARIANT& v) { return v.boolVal == VARIANT_TRUE; });
}

bool CNode::GetText(std::wstring& value) const
{
    return ReadTypedValue(m_node, VT_BSTR, value, [](VARIANT& v) { return std::move(v.bstrVal); });
}

bool CNode::GetDate(platform::OleDateTime& value) const
{
    std::wstring text;
    double date = 0;
    if (!GetText(text))
        return false;
    ParseXmlDateTime(text);
    if (!platform::VarDateFromStr(text, LOCALE_USER_DEFAULT, date))
        return false;
    value = platform::OleDateTime(date);
    return true;
}

bool CNode::GetDateTime(SYSTEMTIME& value) const
{
    std::wstring text;
    if (!GetText(text))
        return false;
    const int milliseconds = ParseXmlDateTime(text);
    VARIANT date = platform::MakeStringVariant(std::move(text));
    SYSTEMTIME time;
    if (!platform::VariantChangeType(date, VT_DATE, LOCALE_EN_GB, 0) || !platform::VariantTimeToSystemTime(date.date, time))
        return false;
    time.wMilliseconds = static_cast<uint16_t>(milliseconds);
    value = time;
    return true;
}

bool CNode::GetTypedValue(VARIANT& value) const { return m_node && m_node->GetTypedValue(value); }

bool CNode::SetTypedValue(const VARIANT& value) { return m_node && m_node->SetTypedValue(value); }

bool CNode::HasChildNodes() const { return m_node && m_node->HasChildNodes(); }

std::shared_ptr<platform::XmlNode> CNode::GetParentNode() const { return m_node ? m_node->GetParentNode() : nullptr; }

bool CNode::SelectSingleNode(const std::wstring& expression, CElement& element) const
{
    std::shared_ptr<platform::XmlNode> found;
    if (!m_node || !m_node->SelectSingleNode(expression, found) || !found)
        return false;
    element = CElement(std::move(found));
    return true;
}

void CNode::SelectNodes(const std::wstring& expression, std::list<CElement>& elements) const
{
    elements.clear();
    std::vector<std::shared_ptr<platform::XmlNode>> nodes;
    if (!m_node || !m_node->SelectNodes(expression, nodes))
        return;
    for (auto& node : nodes)
        elements.emplace_back(std::move(node));
}

void CNode::GetChildren(std::list<CElement>& children) const
{
    children.clear();
    if (!m_node)
        return;
    for (auto& child : m_node->GetChildNodes())
        children.emplace_back(std::move(child));
}

void CNode::GetBaseName(std::wstring& name) const { name = m_node ? m_node->GetBaseName() : std::wstring(); }

void CNode::GetNamespaceURI(std::wstring& uri) const { uri = m_node ? m_node->GetNamespaceURI() : std::wstring(); }

void CNode::GetXml(std::wstring& xml) const { xml = m_node ? m_node->GetXml() : std::wstring(); }

bool CNode::GetFirstText(std::string& text) const
{
    text.clear();
    const auto first = m_node ? m_node->GetFirstChild() : nullptr;
    if (!first || first->GetNodeType() != platform::XmlNodeType::text)
        return false;
    // Up to a terminator, as from a buffer.
    text = ToNarrowString(first->GetText().c_str());
    return true;
}

void CNode::Transform(const CNode& styleSheet, std::wstring& result) const
{
    if (!m_node || !styleSheet.m_node || !m_node->TransformNode(*styleSheet.m_node, result))
        throw exception(std::wstring(L"The XSL transformation could not be applied"));
}
}
