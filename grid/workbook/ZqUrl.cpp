#include "grid/workbook/ZqUrl.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <vector>

#include "app/shell/ZentryDocManager.h"
#include "foundation/FileUtility.h"
#include "platform/gui/DocTemplate.h"
#include "platform/text/Text.h"

namespace
{
std::wstring ZqUpperCase(std::wstring text)
{
    for (wchar_t& ch : text)
        ch = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(ch)));
    return text;
}

bool ZqIsAsciiLetter(wchar_t ch) noexcept { return (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z'); }

// The scheme when the text is a URL: at least two characters (a single
// letter is a drive), a letter first, then letters, digits, "+", "-" or
// ".", then ":". Empty otherwise.
std::wstring UrlScheme(const std::wstring& text)
{
    size_t at = 0;
    for (; at < text.size(); ++at)
    {
        const wchar_t ch = text[at];
        if (ch == L':')
            break;
        const bool fits =
            ZqIsAsciiLetter(ch) || (at > 0 && ((ch >= L'0' && ch <= L'9') || ch == L'+' || ch == L'-' || ch == L'.'));
        if (!fits)
            return {};
    }
    if (at == text.size() || at < 2)
        return {};
    return text.substr(0, at);
}

int ZqHexValue(wchar_t ch) noexcept
{
    if (ch >= L'0' && ch <= L'9')
        return ch - L'0';
    if (ch >= L'a' && ch <= L'f')
        return ch - L'a' + 10;
    if (ch >= L'A' && ch <= L'F')
        return ch - L'A' + 10;
    return -1;
}

// Percent escapes decoded; runs of escaped bytes are UTF-8. A "%" without
// two hex digits stays as it is.
std::wstring DecodePercentEscapes(const std::wstring& text)
{
    std::wstring decoded;
    decoded.reserve(text.size());
    std::string bytes;
    for (size_t at = 0; at < text.size();)
    {
        if (text[at] == L'%' && at + 2 < text.size() && ZqHexValue(text[at + 1]) >= 0 && ZqHexValue(text[at + 2]) >= 0)
        {
            bytes.push_back(static_cast<char>(ZqHexValue(text[at + 1]) * 16 + ZqHexValue(text[at + 2])));
            at += 3;
            continue;
        }
        if (!bytes.empty())
        {
            decoded += platform::FromUtf8(bytes);
            bytes.clear();
        }
        decoded.push_back(text[at++]);
    }
    if (!bytes.empty())
        decoded += platform::FromUtf8(bytes);
    return decoded;
}

// "." dropped, ".." taking the component before it with it, empty
// components dropped. A leading ".." of a relative path stays (nothing is
// known above it); one of an absolute path goes (the root is its own
// parent).
std::wstring NormalisePath(const std::wstring& text)
{
    const bool absolute = !text.empty() && text.front() == L'/';
    std::vector<std::wstring> components;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(L'/', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring component = text.substr(start, end - start);
        start = end + 1;
        if (component.empty() || component == L".")
            continue;
        if (component == L"..")
        {
            if (!components.empty() && components.back() != L"..")
                components.pop_back();
            else if (!absolute)
                components.push_back(component);
            continue;
        }
        components.push_back(std::move(component));
    }
    std::wstring path = absolute ? L"/" : L"";
    for (size_t i = 0; i < components.size(); ++i)
    {
        if (i > 0)
            path += L'/';
        path += components[i];
    }
    return path;
}

std::wstring ZqLastComponent(const std::wstring& path, wchar_t separator)
{
    size_t end = path.size();
    while (end > 0 && path[end - 1] == separator)
        --end;
    const size_t slash = path.rfind(separator, end == 0 ? 0 : end - 1);
    const size_t begin = (slash == std::wstring::npos || end == 0) ? 0 : slash + 1;
    return end > begin ? path.substr(begin, end - begin) : std::wstring();
}

std::wstring WorkbookScheme()
{
    std::wstring scheme;
    GetWorkbookDocString(scheme, gui::CDocTemplate::regFileTypeId);
    return scheme;
}

// The local path a file URL names: "file:///p", "file://localhost/p" and
// "file:/p" give "/p"; any other host, a relative path or a text too long
// for the platform's buffer cannot be a local path.
std::wstring PathFromFileUrl(const std::wstring& url)
{
    const size_t colon = url.find(L':');
    std::wstring rest = url.substr(colon + 1);
    if (rest.starts_with(L"//"))
    {
        rest.erase(0, 2);
        const size_t slash = rest.find(L'/');
        const std::wstring host = rest.substr(0, slash);
        if (!host.empty() && !platform::EqualIgnoringCase(host, L"localhost"))
            throw CZqUrl::XMalformed();
        rest = slash == std::wstring::npos ? std::wstring() : rest.substr(slash);
    }
    if (rest.empty() || rest.front() != L'/' || rest.size() >= CZqUrl::kMaxUrlLength)
        throw CZqUrl::XMalformed();
    return rest;
}
} // namespace

CZqUrl::CZqUrl() { openMode = OpenNewFrame; }

CZqUrl::CZqUrl(const std::wstring& text) { Parse(text); }

bool CZqUrl::IsWorkbookLink(const std::wstring& text) { return ::IsWorkbookLink(text); }

std::wstring CZqUrl::GetOpenName() const
{
    if (linkText.empty())
        return {};
    return !path.empty() && host.empty() ? path : linkText;
}

void CZqUrl::Parse(const std::wstring& text)
{
    const std::wstring scheme = UrlScheme(text);
    const bool isUrl = !scheme.empty();
    if (isUrl)
    {
        // What the canonicaliser cannot hold stays as it was.
        linkText = text.size() < kMaxUrlLength ? DecodePercentEscapes(text) : text;
        if (IsWorkbookLink(linkText))
            for (wchar_t& ch : linkText)
                if (ch == L'\\')
                    ch = L'/';
    }
    else
    {
        linkText = NormalisePath(text);
    }

    const size_t optionsAt = linkText.find_first_of(isUrl ? L"#?" : L"?");
    if (optionsAt != std::wstring::npos)
    {
        const std::wstring options = linkText.substr(optionsAt + 1);
        linkText.erase(optionsAt);
        ParseOptions(options);
    }

    if (isUrl)
    {
        if (platform::EqualIgnoringCase(scheme, L"file"))
            TakePath(NormalisePath(PathFromFileUrl(linkText)));
        else if (IsWorkbookLink(linkText))
            ParseWorkbookUrl(linkText.substr(scheme.size() + 1));
        else
            throw XMalformed();
    }
    else
    {
        TakePath(linkText);
    }

    // A link with options alone applies them to the current workbook.
    if (linkText.empty())
        openMode = OpenCurrentFrame;
}

void CZqUrl::ParseOptions(const std::wstring& options)
{
    size_t start = 0;
    while (start <= options.size())
    {
        size_t end = options.find_first_of(L"&?", start);
        if (end == std::wstring::npos)
            end = options.size();
        const std::wstring token = options.substr(start, end - start);
        start = end + 1;
        if (token.empty())
            continue;
        const size_t equals = token.find(L'=');
        const std::wstring key = ZqUpperCase(token.substr(0, equals));
        const std::wstring value = equals == std::wstring::npos ? std::wstring() : token.substr(equals + 1);
        if (key == L"FRAME")
        {
            const std::wstring mode = ZqUpperCase(value);
            if (mode == L"NEW")
                openMode = OpenNewFrame;
            else if (mode == L"REPLACE" || mode == L"CURRENT")
                openMode = OpenCurrentFrame;
            else if (mode == L"DEFAULT")
                openMode = OpenDefault;
            else if (mode == L"PROMPT")
                openMode = OpenPrompt;
        }
        else if (key == L"PAGE" || key == L"SHEET")
        {
            // Leading decimal digits; a value past the 32-bit range keeps the
            // largest one.
            int64_t number = 0;
            for (size_t i = 0; i < value.size() && value[i] >= L'0' && value[i] <= L'9'; ++i)
                number = std::min<int64_t>(number * 10 + (value[i] - L'0'), INT32_MAX);
            sheet = static_cast<int32_t>(number);
        }
        else if (key == L"TABNAME")
            tabName = value;
        else if (key == L"USER")
            user = value;
        else if (key == L"ACCOUNT")
            account = value;
    }
}

void CZqUrl::ParseWorkbookUrl(const std::wstring& rest)
{
    if (rest.empty())
    {
        linkText.clear();
        return;
    }
    if (rest.front() != L'/')
    {
        linkText.clear();
        if (rest.find_first_of(L"&=#") != std::wstring::npos)
            ParseOptions(rest);
        else
            path = rest;
        return;
    }
    if (!rest.starts_with(L"//") || rest.size() <= 2)
        throw XMalformed();

    const std::wstring address = rest.substr(2);
    const size_t slash = address.find(L'/');
    host = address.substr(0, slash);
    path = slash == std::wstring::npos ? std::wstring() : address.substr(slash + 1);
    if (host.empty())
    {
        if (!path.empty())
            throw XMalformed();
        linkText.clear();
        return;
    }
    linkText = WorkbookScheme() + L"://" + host + L"/" + path;
    name = ZqLastComponent(path, L'/');
    for (wchar_t& ch : path)
        if (ch == L'/')
            ch = L'\\';
}

void CZqUrl::TakePath(std::wstring filePath)
{
    linkText.clear();
    if (filePath.empty())
        return;
    if (kx::file::IsDirectory(filePath))
        throw XMalformed();
    path = filePath;
    name = ZqLastComponent(filePath, L'/');
    // A file is titled by its name.
    linkText = name;
}
