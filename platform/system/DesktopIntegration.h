#pragma once
// In place of the shell's file-type registration on the desktop: a desktop
// entry that opens the program for its file types and its link scheme, and
// a shared-mime-info package that names the file types by their extensions,
// both in the user's data folder (XDG base directories). The desktop's
// caches are refreshed by update-mime-database and update-desktop-database
// when they are installed.

#include <filesystem>
#include <string>
#include <vector>

namespace platform
{
struct DesktopFileType
{
    // The file extension with its dot (".abc"); matched without regard to case.
    std::wstring extension;
    // The MIME type given to files of the extension ("application/x-abc").
    std::string mimeType;
    // The type's description shown to the user.
    std::wstring description;
};

struct DesktopHandler
{
    // The name of the entry's files: <id>.desktop and <id>.xml.
    std::string id;
    // The name shown for the program.
    std::wstring name;
    // The program's full path and the arguments that come before the file or
    // link it is asked to open.
    std::string executable;
    std::vector<std::string> arguments;
    std::vector<DesktopFileType> fileTypes;
    // A URL scheme the program opens links of ("abc" for "abc://..."); empty
    // for none.
    std::wstring scheme;
};

// The MIME type of links of a scheme: x-scheme-handler/ and the scheme in
// lower case.
std::string SchemeHandlerMimeType(const std::wstring& scheme);

// The text of the desktop entry: Exec holds the program and its arguments
// quoted as the desktop entry rules ask, then %u.
std::string FormatDesktopEntry(const DesktopHandler& handler);
// The text of the shared-mime-info package: one type a file type.
std::string FormatMimePackage(const DesktopHandler& handler);

// Writes <data>/applications/<id>.desktop and, when the handler has file
// types, <data>/mime/packages/<id>.xml (each beside the old file and then
// over it), then refreshes the desktop's caches in those folders. data is
// the user's data home when empty. False when a file could not be written.
bool RegisterDesktopHandler(const DesktopHandler& handler, std::filesystem::path data = {});
}
