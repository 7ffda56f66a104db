#pragma once
// A workbook link parsed once into its parts: a URL of the program's own
// workbook scheme (scheme://host/path), a file URL or a plain file path,
// each optionally followed by options (?KEY=value&KEY=value...) that say
// which frame opens it (FRAME), which sheet it shows first (PAGE or SHEET,
// TABNAME) and which account and user it belongs to (ACCOUNT, USER).
//
// File paths use "/"; a path is normalised ("." and ".." resolved as far as
// the text allows) and a file URL must name a local file (no host other
// than "localhost"). The path of a workbook URL is the server's name of the
// workbook: its "/" become "\".

#include <cstdint>
#include <string>

#include "app/shell/WorkbookServices.h"

class CZqUrl
{
public:
    using XMalformed = XMalformedWorkbookLink;

    // Open modes: which frame the document template uses.
    enum EOpenMode : int32_t
    {
        OpenNewFrame = 0,
        OpenCurrentFrame = 1,
        OpenDefault = 2,
        OpenPrompt = 3,
    };

    // The longest text the platform's URL functions take (with its end).
    static constexpr size_t kMaxUrlLength = 2084;

    // No text: an empty link that opens a new frame.
    CZqUrl();
    // Parses the text; throws XMalformed for a text that cannot be a
    // workbook link.
    explicit CZqUrl(const std::wstring& text);

    // The text begins, ignoring case, with the workbook scheme and ":".
    static bool IsWorkbookLink(const std::wstring& text);

    // The link names no workbook.
    bool IsEmpty() const noexcept { return linkText.empty(); }
    bool IsFileLink() const noexcept { return !linkText.empty() && !path.empty() && host.empty(); }
    // The path of a file link, else the link text.
    std::wstring GetOpenName() const;
    // The account option, else the host.
    const std::wstring& GetAccountName() const noexcept { return account.empty() ? host : account; }

    // Workbook URL: scheme://host/path; file: its title; empty: no workbook.
    std::wstring linkText;
    // Between "//" and the next "/" of a workbook URL; empty for files.
    std::wstring host;
    // Workbook URL: the part after the host with "\" for "/"; file: its
    // normalised full path.
    std::wstring path;
    std::wstring account;
    std::wstring user;
    // The last component of the path (the file name).
    std::wstring name;
    int32_t openMode = OpenDefault;
    int32_t sheet = -1;
    std::wstring tabName;

private:
    void Parse(const std::wstring& text);
    void ParseOptions(const std::wstring& options);
    void ParseWorkbookUrl(const std::wstring& url);
    void TakePath(std::wstring filePath);
};
