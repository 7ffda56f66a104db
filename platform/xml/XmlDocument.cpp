#include "platform/xml/XmlDocument.h"

#include "platform/system/ErrorInfo.h"
#include "platform/files/File.h"
#include "platform/text/Text.h"
#include "platform/xml/XmlSchemaCollection.h"
#include "platform/xml/XmlTree.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace platform
{
namespace
{
// Our own error codes, beside the library's.
constexpr int kDtdProhibited = -1;
constexpr int kNotLocal = -2;
constexpr int kCannotRead = -3;
constexpr int kInvalid = -4;
constexpr int kTooLarge = -5;

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOBLANKS;

// A document type declaration ends the parse: no DTD is read, so no entity
// of any kind is declared, fetched or expanded.
void ProhibitDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    if (XmlErrorCapture* capture = XmlErrorCapture::Current())
        capture->Record(kDtdProhibited, "DTD is prohibited.", parser->input ? parser->input->line : 0,
                        parser->input ? parser->input->col : 0);
    xmlStopParser(parser);
}

std::wstring ErrorText(int error) { return FromUtf8(std::strerror(error)); }

// The line (1-based) of an ASCII-compatible text, without its line end.
std::wstring SourceLine(const std::string& bytes, long line)
{
    const bool utf16 = bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                                             (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
    if (line <= 0 || utf16)
        return std::wstring();
    size_t start = 0;
    for (long i = 1; i < line; ++i)
    {
        start = bytes.find('\n', start);
        if (start == std::string::npos)
            return std::wstring();
        ++start;
    }
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos)
        end = bytes.size();
    if (end > start && bytes[end - 1] == '\r')
        --end;
    return FromUtf8(std::string_view(bytes).substr(start, end - start));
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The local path a location names: a path as it is, or a file:// URL on this
// machine. False for every other URL.
bool ToLocalPath(const std::wstring& location, std::string& path)
{
    const std::string text = ToUtf8(location);
    size_t scheme = 0;
    while (scheme < text.size() && (std::isalnum(static_cast<unsigned char>(text[scheme])) || text[scheme] == '+' ||
                                    text[scheme] == '-' || text[scheme] == '.'))
        ++scheme;
    // One letter before a colon would be a drive, not a scheme.
    if (scheme < 2 || scheme >= text.size() || text[scheme] != ':' || !std::isalpha(static_cast<unsigned char>(text[0])))
    {
        path = text;
        return !path.empty();
    }
    std::string rest;
    const std::string lower = [&] {
        std::string s = text.substr(0, scheme);
        for (char& c : s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }();
    if (lower != "file" || text.compare(scheme, 3, "://") != 0)
        return false;
    rest = text.substr(scheme + 3);
    if (rest.compare(0, 9, "localhost") == 0)
        rest.erase(0, 9);
    if (rest.empty() || rest[0] != '/')
        return false;
    path.clear();
    for (size_t i = 0; i < rest.size(); ++i)
    {
        if (rest[i] == '%' && i + 2 < rest.size() && HexDigitValue(rest[i + 1]) >= 0 && HexDigitValue(rest[i + 2]) >= 0)
        {
            path.push_back(static_cast<char>(HexDigitValue(rest[i + 1]) * 16 + HexDigitValue(rest[i + 2])));
            i += 2;
        }
        else
            path.push_back(rest[i]);
    }
    return true;
}

// Writes the bytes to a new file beside path and moves it over path, so an
// interrupted save leaves the old file. False with errno set on failure.
bool ReplaceFile(const std::string& path, const std::string& bytes)
{
    const std::wstring target = FromUtf8(path);
    std::wstring temporary;
    FileHandle file = CreateFileBeside(target, temporary);
    if (!file)
        return false;
    bool ok = file.Write(bytes.data(), bytes.size()) && file.Close() && ReplaceFileWith(temporary, target);
    if (!ok)
    {
        const int failure = errno;
        unlink(ToNativePath(temporary).c_str());
        errno = failure;
    }
    return ok;
}

// Parses the blank-separated declarations xmlns:prefix='uri' (or "uri");
// a default declaration xmlns='uri' is accepted and plays no part in XPath.
bool ParseSelectionNamespaces(const std::string& text, std::vector<XmlSelectionNamespace>& out)
{
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
    };
    for (skipBlanks(); i < text.size(); skipBlanks())
    {
        if (text.compare(i, 5, "xmlns") != 0)
            return false;
        i += 5;
        std::string prefix;
        if (i < text.size() && text[i] == ':')
        {
            ++i;
            while (i < text.size() && text[i] != '=' && !std::isspace(static_cast<unsigned char>(text[i])) &&
                   text[i] != ':')
                prefix.push_back(text[i++]);
            if (prefix.empty() || xmlValidateNCName(BAD_CAST prefix.c_str(), 0) != 0)
                return false;
        }
        if (i + 1 >= text.size() || text[i] != '=' || (text[i + 1] != '\'' && text[i + 1] != '"'))
            return false;
        const char quote = text[i + 1];
        const size_t end = text.find(quote, i + 2);
        if (end == std::string::npos)
            return false;
        const std::string uri = text.substr(i + 2, end - i - 2);
        i = end + 1;
        if (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
            return false;
        if (!prefix.empty())
            out.push_back({prefix, uri});
    }
    return true;
}
}

std::shared_ptr<XmlDocument> XmlDocument::Create()
{
    try
    {
        return std::make_shared<XmlDocument>();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

XmlDocument::XmlDocument() : m_settings(std::make_shared<XmlDocumentSettings>()) { InitialiseXmlLibrary(); }

bool XmlDocument::Parse(const std::string& bytes, const std::string& url, bool decoded)
{
    m_tree.reset();
    m_parseError = XmlParseError();
    XmlErrorCapture capture;
    xmlDocPtr doc = nullptr;
    if (bytes.size() > static_cast<size_t>(INT_MAX))
        capture.Record(kTooLarge, "The document is too large.", 0, 0);
    else if (xmlParserCtxtPtr parser = xmlNewParserCtxt())
    {
        parser->sax->internalSubset = &ProhibitDocumentType;
        doc = xmlCtxtReadMemory(parser, bytes.data(), static_cast<int>(bytes.size()),
                                url.empty() ? nullptr : url.c_str(), decoded ? "UTF-8" : nullptr,
                                kParseOptions | (decoded ? XML_PARSE_IGNORE_ENC : 0));
        if (doc && (!parser->wellFormed || capture.HasError() || !xmlDocGetRootElement(doc)))
        {
            xmlFreeDoc(doc);
            doc = nullptr;
        }
        xmlFreeParserCtxt(parser);
    }
    if (doc && m_settings->schemas)
    {
        const xmlNode* root = xmlDocGetRootElement(doc);
        const std::string ns = root->ns && root->ns->href ? reinterpret_cast<const char*>(root->ns->href) : "";
        if (xmlSchemaPtr schema = m_settings->schemas->Find(ns))
        {
            xmlSchemaValidCtxtPtr validator = xmlSchemaNewValidCtxt(schema);
            int result = -1;
            if (validator)
            {
                xmlSchemaSetValidStructuredErrors(validator, &XmlErrorCapture::Handler, &capture);
                result = xmlSchemaValidateDoc(validator, doc);
                xmlSchemaFreeValidCtxt(validator);
            }
            if (result != 0)
            {
                capture.Record(kInvalid, "The document is not valid against its schema.", 0, 0);
                xmlFreeDoc(doc);
                doc = nullptr;
            }
        }
    }
    if (!doc)
    {
        if (!capture.HasError())
            capture.Record(XML_ERR_DOCUMENT_EMPTY, "The document has no root element.", 0, 0);
        m_parseError.errorCode = capture.Code();
        m_parseError.reason = FromUtf8(capture.Message());
        m_parseError.line = capture.Line();
        m_parseError.linepos = capture.Column();
        m_parseError.srcText = SourceLine(bytes, capture.Line());
        return false;
    }
    m_tree = std::make_shared<XmlTree>(doc, m_settings);
    return true;
}

bool XmlDocument::LoadXml(std::wstring_view text) { return Parse(ToUtf8(text), std::string(), true); }

bool XmlDocument::Load(const std::wstring& location)
{
    std::string path;
    m_tree.reset();
    m_parseError = XmlParseError();
    if (!ToLocalPath(location, path))
    {
        m_parseError.errorCode = kNotLocal;
        m_parseError.reason = L"Only local files can be loaded.";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        m_parseError.errorCode = kCannotRead;
        m_parseError.reason = ErrorText(errno);
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
    {
        m_parseError.errorCode = kCannotRead;
        m_parseError.reason = ErrorText(EIO);
        return false;
    }
    return Parse(bytes, path, false);
}

bool XmlDocument::Save(const std::wstring& path)
{
    std::string local;
    if (!ToLocalPath(path, local))
    {
        SetErrorInfo(L"Only local files can be saved.");
        return false;
    }
    std::string bytes;
    if (m_tree)
    {
        XmlErrorCapture capture;
        xmlChar* text = nullptr;
        int size = 0;
        xmlDocDumpMemoryEnc(m_tree->Doc(), &text, &size, "UTF-8");
        if (!text)
        {
            SetErrorInfo(ErrorText(ENOMEM));
            return false;
        }
        bytes.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
        xmlFree(text);
    }
    if (!ReplaceFile(local, bytes))
    {
        SetErrorInfo(ErrorText(errno));
        return false;
    }
    return true;
}

XmlNode::Ptr XmlDocument::GetDocumentElement() const
{
    if (!m_tree)
        return nullptr;
    xmlNodePtr root = xmlDocGetRootElement(m_tree->Doc());
    return root ? std::make_shared<XmlNode>(m_tree, root) : nullptr;
}

XmlNode::Ptr XmlDocument::GetDocumentNode() const
{
    return m_tree ? std::make_shared<XmlNode>(m_tree, reinterpret_cast<xmlNodePtr>(m_tree->Doc())) : nullptr;
}

bool XmlDocument::SetProperty(const std::wstring& name, const std::wstring& value)
{
    if (name == L"SelectionLanguage")
        return value == L"XPath";
    if (name == L"SelectionNamespaces")
    {
        std::vector<XmlSelectionNamespace> namespaces;
        if (!ParseSelectionNamespaces(ToUtf8(value), namespaces))
            return false;
        m_settings->selectionNamespaces = std::move(namespaces);
        return true;
    }
    return false;
}

void XmlDocument::SetSchemas(std::shared_ptr<XmlSchemaCollection> schemas) { m_settings->schemas = std::move(schemas); }
}
