#include "foundation/XMLDataFormat.h"

#include "foundation/XmlText.h"
#include "platform/time/WinTime.h"

#include <cwchar>

namespace
{
// The namespace of XML Schema instance attributes.
constexpr const wchar_t* kSchemaInstanceUri = L"http://www.w3.org/2001/XMLSchema-instance";

std::wstring Escaped(std::wstring text)
{
    EscapeXmlText(text);
    return text;
}

const wchar_t* Declaration(int encoding, size_t& reserve)
{
    switch (encoding)
    {
    case CXMLDataFormat::EncodingIso88591:
        reserve = 86;
        return L"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    case CXMLDataFormat::EncodingUtf16:
        reserve = 78;
        return L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>";
    default:
        reserve = 76;
        return L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    }
}
}

CXMLDataFormat::CXMLTag::CXMLTag(std::wstring name, uint32_t formatFlags)
    : m_name(std::move(name)), m_formatFlags(formatFlags)
{
}

CXMLDataFormat::CXMLTag::CXMLTag(std::wstring namespaceUri, std::wstring namespacePrefix, std::wstring name,
                                 std::wstring text, bool namespaceDeclared, uint32_t formatFlags)
    : m_namespaceUri(std::move(namespaceUri)),
      m_namespacePrefix(std::move(namespacePrefix)),
      m_name(std::move(name)),
      m_text(Escaped(std::move(text))),
      m_namespaceDeclared(namespaceDeclared),
      m_formatFlags(formatFlags)
{
}

CXMLDataFormat::CXMLTag::CXMLTag(const CXMLTag& other)
    : m_namespaceUri(other.m_namespaceUri),
      m_namespacePrefix(other.m_namespacePrefix),
      m_name(other.m_name),
      m_text(other.m_text),
      m_namespaceDeclared(other.m_namespaceDeclared),
      m_attributes(other.m_attributes),
      m_formatFlags(other.m_formatFlags)
{
    for (const auto& child : other.m_children)
        m_children.push_back(child->Clone());
}

CXMLDataFormat::CXMLTag::~CXMLTag() = default;

std::unique_ptr<CXMLDataFormat::CXMLTag> CXMLDataFormat::CXMLTag::Clone() const
{
    return std::make_unique<CXMLTag>(*this);
}

void CXMLDataFormat::CXMLTag::AppendAttribute(const wchar_t* name, size_t nameLength, const wchar_t* value,
                                              size_t valueLength, uint32_t flags)
{
    m_attributes.Reserve(nameLength + valueLength + 4);
    m_attributes.Put(L" ", 1);
    m_attributes.Put(name, nameLength);
    m_attributes.Put(L"=\"", 2);
    if (flags & AttributeRaw)
    {
        m_attributes.Put(value, valueLength);
    }
    else
    {
        for (size_t i = 0; i < valueLength; ++i)
        {
            const wchar_t* replacement;
            size_t length;
            if (EscapeXmlChar(value[i], replacement, length, false))
            {
                // Room for the replacement, the rest of the value and the quote.
                m_attributes.Reserve(length + (valueLength - i));
                m_attributes.Put(replacement, length);
            }
            else
            {
                m_attributes.Put(value + i, 1);
            }
        }
    }
    m_attributes.Put(L"\"", 1);
}

void CXMLDataFormat::CXMLTag::SetStringAttribute(std::wstring_view name, const wchar_t* value)
{
    const wchar_t* text = value ? value : L"";
    AppendAttribute(name, std::wstring_view(text, std::wcslen(text)), 0);
}

void CXMLDataFormat::CXMLTag::SetAttribute(std::wstring_view name, std::wstring_view value)
{
    AppendAttribute(name, value, 0);
}

void CXMLDataFormat::CXMLTag::SetIntAttribute(std::wstring_view name, int32_t value)
{
    AppendAttribute(name, std::to_wstring(value), AttributeRaw);
}

void CXMLDataFormat::CXMLTag::SetUIntAttribute(std::wstring_view name, uint32_t value)
{
    AppendAttribute(name, std::to_wstring(value), AttributeRaw);
}

void CXMLDataFormat::CXMLTag::SetInt64Attribute(std::wstring_view name, int64_t value)
{
    AppendAttribute(name, std::to_wstring(value), AttributeRaw);
}

void CXMLDataFormat::CXMLTag::SetBoolAttribute(std::wstring_view name, bool value)
{
    AppendAttribute(name, value ? std::wstring_view(L"true") : std::wstring_view(L"false"), AttributeRaw);
}

void CXMLDataFormat::CXMLTag::SetDateTimeAttribute(std::wstring_view name, const SYSTEMTIME& value, int kind)
{
    AppendAttribute(name, FormatXmlDateTime(value, kind), AttributeRaw);
}

void CXMLDataFormat::CXMLTag::SetText(const std::wstring& text)
{
    m_text = Escaped(text);
}

void CXMLDataFormat::CXMLTag::SetText(int32_t value)
{
    m_text = std::to_wstring(value);
}

void CXMLDataFormat::CXMLTag::AddChild(CXMLTag* child)
{
    AddChild(std::unique_ptr<CXMLTag>(child));
}

void CXMLDataFormat::CXMLTag::AddChild(std::unique_ptr<CXMLTag> child)
{
    if (child)
        m_children.push_back(std::move(child));
}

void CXMLDataFormat::CXMLTag::RenderStart(std::wstring& out) const
{
    out += m_name;
    if (m_namespaceDeclared)
        return;
    if (!m_namespacePrefix.empty())
    {
        out += L" xmlns:";
        out += m_namespacePrefix;
        out += L"='";
        out += m_namespaceUri;
        out += L"'";
    }
    else if (!m_namespaceUri.empty())
    {
        out += L" xmlns='";
        out += m_namespaceUri;
        out += L"'";
    }
}

void CXMLDataFormat::CXMLTag::Render(std::wstring& out) const
{
    if (m_formatFlags & FormatNewLine)
        out += L'\n';
    out += L'<';
    RenderStart(out);
    out.append(GetAttributeText());
    if (m_children.empty() && m_text.empty())
    {
        out += L"/>";
        return;
    }
    out += L'>';
    out += m_text;
    for (const auto& child : m_children)
        child->Render(out);
    out += L"</";
    out += m_name;
    out += L'>';
}

size_t CXMLDataFormat::CXMLTag::EstimateLength() const
{
    size_t length = 0;
    for (const auto& child : m_children)
        length += child->EstimateLength();
    length += m_attributes.GetLength() + m_namespacePrefix.size() + m_namespaceUri.size() + m_name.size();
    length += (!m_children.empty() || !m_text.empty()) ? m_name.size() + 5 : 3;
    return length;
}

CXMLDataFormat::CXMLDataFormat(const std::wstring& rootName, const std::wstring& namespaceUri,
                               const std::wstring& namespacePrefix, uint32_t formatFlags)
    : CXMLDataFormat(rootName, std::wstring(), SchemaDefaultNamespace, namespaceUri, namespacePrefix, formatFlags)
{
}

CXMLDataFormat::CXMLDataFormat(const std::wstring& rootName, const std::wstring& schemaLocation, int schemaKind,
                               const std::wstring& namespaceUri, const std::wstring& namespacePrefix,
                               uint32_t formatFlags)
    : m_namespaceUri(namespaceUri),
      m_namespacePrefix(namespacePrefix),
      m_root(namespaceUri, namespacePrefix, rootName, std::wstring(), true, formatFlags),
      m_formatFlags(formatFlags)
{
    // A prefix suppresses every namespace attribute.
    if (namespaceUri.empty() || !namespacePrefix.empty())
        return;
    switch (schemaKind)
    {
    case SchemaDefaultNamespace:
        m_root.SetAttribute(L"xmlns", namespaceUri);
        break;
    case SchemaXdr:
        m_root.SetAttribute(L"xmlns", L"x-schema:" + schemaLocation);
        break;
    case SchemaLocationWithNamespace:
        m_root.SetAttribute(L"xmlns", namespaceUri);
        m_root.SetAttribute(L"xmlns:xsi", kSchemaInstanceUri);
        m_root.SetAttribute(L"xsi:schemaLocation", namespaceUri + L" " + schemaLocation);
        break;
    case SchemaLocationAttribute:
        m_root.SetAttribute(L"xmlns:xsi", kSchemaInstanceUri);
        m_root.SetAttribute(L"xsi:" + namespaceUri + L"SchemaLocation", schemaLocation);
        break;
    default:
        break;
    }
}

CXMLDataFormat::CXMLTag* CXMLDataFormat::CreateTag(const std::wstring& name, const std::wstring& text,
                                                   CXMLTag& parent)
{
    auto tag = std::make_unique<CXMLTag>(m_namespaceUri, m_namespacePrefix, name, text, true, m_formatFlags);
    CXMLTag* created = tag.get();
    parent.AddChild(std::move(tag));
    return created;
}

CXMLDataFormat::CXMLTag* CXMLDataFormat::CreateTag(const std::wstring& name, int32_t value, CXMLTag& parent)
{
    return CreateTag(name, std::to_wstring(value), parent);
}

CXMLDataFormat::CXMLTag* CXMLDataFormat::CreateTag(const std::wstring& name, const SYSTEMTIME& value,
                                                   CXMLTag& parent, int kind)
{
    return CreateTag(name, FormatXmlDateTime(value, kind), parent);
}

void CXMLDataFormat::Render(std::wstring& out, int encoding) const
{
    size_t declarationReserve;
    const wchar_t* declaration = Declaration(encoding, declarationReserve);
    std::wstring text;
    text.reserve(m_root.EstimateLength() + m_namespacePrefix.size() + m_namespaceUri.size() + declarationReserve);
    text = declaration;
    m_root.Render(text);
    out.swap(text);
}

size_t CXMLDataFormat::EstimateLength(size_t declarationCount) const
{
    return m_root.EstimateLength() + m_namespacePrefix.size() + m_namespaceUri.size() + 2 * declarationCount;
}
