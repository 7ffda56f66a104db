#pragma once
// XML text built in memory. CXMLDataFormat::CXMLTag is one element: its
// attributes are rendered into one buffer as they are added, its text is kept
// escaped, and it owns its children. CXMLDataFormat is a document: a root tag,
// a namespace and a schema reference, rendered behind an XML declaration.
//
// Nothing here parses or validates: callers choose valid names (including any
// namespace prefix); the classes escape values and text. Rendering appends to
// a wide string in one pass, without indentation.

#include "foundation/WideBuffer.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>

struct SYSTEMTIME;

class CXMLDataFormat
{
public:
    // Format flags of a tag: begin it on a new line (a line feed before "<").
    static constexpr uint32_t FormatNewLine = 0x1;
    // AppendAttribute flag: the value is copied without escaping.
    static constexpr uint32_t AttributeRaw = 0x1;

    // Declaration codes of Render.
    enum EEncoding : int
    {
        EncodingIso88591 = 0,
        EncodingUtf8 = 1, // any code but 0 and 2
        EncodingUtf16 = 2,
    };

    // Schema kinds of the schema constructor.
    enum ESchemaKind : int
    {
        SchemaDefaultNamespace = 0,
        SchemaXdr = 1,
        SchemaLocationWithNamespace = 2,
        SchemaLocationAttribute = 3,
    };

    class CXMLTag
    {
    public:
        CXMLTag(std::wstring name, uint32_t formatFlags);
        // The text is escaped.
        CXMLTag(std::wstring namespaceUri, std::wstring namespacePrefix, std::wstring name, std::wstring text,
                bool namespaceDeclared, uint32_t formatFlags);
        // Deep copy.
        CXMLTag(const CXMLTag& other);
        CXMLTag& operator=(const CXMLTag&) = delete;
        ~CXMLTag();

        // A deep copy on the heap.
        std::unique_ptr<CXMLTag> Clone() const;

        // One attribute: a blank, the name, "=" and the value in double
        // quotes; the value is escaped unless flags has AttributeRaw.
        void AppendAttribute(const wchar_t* name, size_t nameLength, const wchar_t* value, size_t valueLength,
                             uint32_t flags);
        // Escaped values.
        void SetStringAttribute(std::wstring_view name, const wchar_t* value);
        void SetAttribute(std::wstring_view name, std::wstring_view value);
        // Raw values: decimal text, "true"/"false", a date-time text of the kind.
        void SetIntAttribute(std::wstring_view name, int32_t value);
        void SetUIntAttribute(std::wstring_view name, uint32_t value);
        void SetInt64Attribute(std::wstring_view name, int64_t value);
        void SetBoolAttribute(std::wstring_view name, bool value);
        void SetDateTimeAttribute(std::wstring_view name, const SYSTEMTIME& value, int kind);

        // The text becomes the escaped string, or the decimal integer.
        void SetText(const std::wstring& text);
        void SetText(int32_t value);

        // Appends the child at the end; the tag takes ownership.
        void AddChild(CXMLTag* child);
        void AddChild(std::unique_ptr<CXMLTag> child);

        // Appends the tag as XML to out.
        void Render(std::wstring& out) const;
        // Characters to reserve for rendering this tag (its text not counted).
        size_t EstimateLength() const;

        const std::wstring& GetName() const noexcept { return m_name; }
        const std::wstring& GetText() const noexcept { return m_text; }
        std::wstring_view GetAttributeText() const noexcept
        {
            return {m_attributes.GetData() ? m_attributes.GetData() : L"", m_attributes.GetLength()};
        }
        const std::list<std::unique_ptr<CXMLTag>>& GetChildren() const noexcept { return m_children; }
        uint32_t GetFormatFlags() const noexcept { return m_formatFlags; }

    private:
        void RenderStart(std::wstring& out) const;
        void AppendAttribute(std::wstring_view name, std::wstring_view value, uint32_t flags)
        {
            AppendAttribute(name.data(), name.size(), value.data(), value.size(), flags);
        }

        std::wstring m_namespaceUri;
        std::wstring m_namespacePrefix;
        std::wstring m_name;
        std::wstring m_text;
        bool m_namespaceDeclared = true;
        std::list<std::unique_ptr<CXMLTag>> m_children;
        CWideBuffer m_attributes;
        uint32_t m_formatFlags = 0;
    };

    CXMLDataFormat(const std::wstring& rootName, const std::wstring& namespaceUri,
                   const std::wstring& namespacePrefix, uint32_t formatFlags);
    CXMLDataFormat(const std::wstring& rootName, const std::wstring& schemaLocation, int schemaKind,
                   const std::wstring& namespaceUri, const std::wstring& namespacePrefix, uint32_t formatFlags);
    CXMLDataFormat(const CXMLDataFormat&) = delete;
    CXMLDataFormat& operator=(const CXMLDataFormat&) = delete;

    CXMLTag& GetRoot() noexcept { return m_root; }
    const CXMLTag& GetRoot() const noexcept { return m_root; }

    // A new tag with the document's namespace and flags, appended to parent.
    CXMLTag* CreateTag(const std::wstring& name, const std::wstring& text, CXMLTag& parent);
    CXMLTag* CreateTag(const std::wstring& name, int32_t value, CXMLTag& parent);
    CXMLTag* CreateTag(const std::wstring& name, const SYSTEMTIME& value, CXMLTag& parent, int kind);

    // Replaces out with the declaration of the encoding code and the root.
    void Render(std::wstring& out, int encoding) const;
    // The root's estimate, its prefix and URI, and twice the given count.
    size_t EstimateLength(size_t declarationCount) const;

private:
    std::wstring m_namespaceUri;
    std::wstring m_namespacePrefix;
    CXMLTag m_root;
    uint32_t m_formatFlags;
};
