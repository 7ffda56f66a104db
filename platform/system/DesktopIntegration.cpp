#include "platform/system/DesktopIntegration.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

#include "platform/system/ChildProcess.h"
#include "platform/files/File.h"
#include "platform/text/Text.h"
#include "platform/files/XdgFolders.h"

namespace platform
{
namespace
{
// A value of a desktop entry: line ends and backslashes escaped.
std::string EntryValue(const std::string& text)
{
    std::string out;
    for (const char ch : text)
    {
        switch (ch)
        {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += ch;
        }
    }
    return out;
}

// One argument of Exec: in double quotes, with the characters the rules
// reserve inside quotes escaped by a backslash, and a literal % doubled.
std::string ExecArgument(const std::string& argument)
{
    std::string out = "\"";
    for (const char ch : argument)
    {
        if (ch == '"' || ch == '`' || ch == '$' || ch == '\\')
            out += '\\';
        if (ch == '%')
            out += '%';
        out += ch;
    }
    return out + "\"";
}

std::string XmlText(const std::string& text)
{
    std::string out;
    for (const char ch : text)
    {
        switch (ch)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += ch;
        }
    }
    return out;
}

bool WriteReplacing(const std::filesystem::path& path, const std::string& text)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return false;
    FileReplacement replacement(FromUtf8(path.string()));
    return replacement.IsOpen() && replacement.GetFile().Write(text.data(), text.size()) && replacement.Commit();
}

// The program of that name on the search path, or empty.
std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= list.size())
    {
        const size_t end = list.find(':', start);
        const std::string folder = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!folder.empty() && folder.front() == '/')
        {
            const std::string candidate = folder + "/" + name;
            if (::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

// Runs a cache tool on a folder when it is installed; its output goes
// nowhere and a tool that hangs is ended.
void RefreshCache(const std::string& tool, const std::filesystem::path& folder)
{
    const std::string program = FindProgram(tool);
    if (program.empty())
        return;
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0)
        return;
    ChildProcess child;
    if (child.Start(program, {tool, folder.string()}, null, null) == 0)
    {
        int exitCode = 0;
        int error = 0;
        if (child.Wait(std::chrono::seconds(60), exitCode, error) != ChildProcess::WaitResult::Exited)
            child.KillAndReap();
    }
    ::close(null);
}
}

std::string SchemeHandlerMimeType(const std::wstring& scheme)
{
    std::string lower = ToUtf8(scheme);
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return "x-scheme-handler/" + lower;
}

std::string FormatDesktopEntry(const DesktopHandler& handler)
{
    std::string exec = ExecArgument(handler.executable);
    for (const auto& argument : handler.arguments)
        exec += " " + ExecArgument(argument);
    exec += " %u";
    std::string types;
    for (const auto& type : handler.fileTypes)
        types += type.mimeType + ";";
    if (!handler.scheme.empty())
        types += SchemeHandlerMimeType(handler.scheme) + ";";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           EntryValue(ToUtf8(handler.name)) +
           "\n"
           "Exec=" +
           EntryValue(exec) +
           "\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "MimeType=" +
           types + "\n";
}

std::string FormatMimePackage(const DesktopHandler& handler)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const auto& type : handler.fileTypes)
    {
        text += "  <mime-type type=\"" + XmlText(type.mimeType) + "\">\n";
        text += "    <comment>" + XmlText(ToUtf8(type.description)) + "</comment>\n";
        text += "    <glob pattern=\"*" + XmlText(ToUtf8(type.extension)) + "\"/>\n";
        text += "  </mime-type>\n";
    }
    return text + "</mime-info>\n";
}

bool RegisterDesktopHandler(const DesktopHandler& handler, std::filesystem::path data)
{
    if (data.empty())
        data = GetUserDataHome();
    if (data.empty() || handler.id.empty())
        return false;
    const std::filesystem::path applications = data / "applications";
    const std::filesystem::path mime = data / "mime";
    bool written = WriteReplacing(applications / (handler.id + ".desktop"), FormatDesktopEntry(handler));
    if (!handler.fileTypes.empty())
    {
        written = WriteReplacing(mime / "packages" / (handler.id + ".xml"), FormatMimePackage(handler)) && written;
        RefreshCache("update-mime-database", mime);
    }
    RefreshCache("update-desktop-database", applications);
    return written;
}
}
