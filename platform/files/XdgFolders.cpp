#include "platform/files/XdgFolders.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
std::filesystem::path HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}
}

std::filesystem::path GetUserConfigHome()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/')
        return config;
    const std::filesystem::path home = HomeFolder();
    return home.empty() ? home : home / ".config";
}

std::filesystem::path GetUserDataHome()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data == '/')
        return data;
    const std::filesystem::path home = HomeFolder();
    return home.empty() ? home : home / ".local" / "share";
}

std::filesystem::path GetUserDocumentsFolder()
{
    const std::filesystem::path home = HomeFolder();
    if (home.empty())
        return home;
    const std::filesystem::path config = GetUserConfigHome();
    std::ifstream file(config / "user-dirs.dirs");
    std::string line;
    std::filesystem::path documents;
    // Lines of the form XDG_DOCUMENTS_DIR="$HOME/Documents": the value in
    // double quotes, starting "$HOME/" or "/", a backslash escaping the
    // character after it; the last such line counts.
    constexpr std::string_view key = "XDG_DOCUMENTS_DIR=\"";
    while (std::getline(file, line))
    {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
            continue;
        std::string value;
        bool closed = false;
        for (size_t at = start + key.size(); at < line.size() && !closed; ++at)
        {
            if (line[at] == '\\' && at + 1 < line.size())
                value += line[++at];
            else if (line[at] == '"')
                closed = true;
            else
                value += line[at];
        }
        if (!closed)
            continue;
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            documents = value.size() > 6 ? home / value.substr(6) : home;
        else if (!value.empty() && value.front() == '/')
            documents = value;
    }
    std::error_code error;
    return !documents.empty() && std::filesystem::is_directory(documents, error) ? documents : home;
}

std::vector<std::filesystem::path> GetConfigDirs()
{
    std::vector<std::filesystem::path> dirs;
    const char* list = std::getenv("XDG_CONFIG_DIRS");
    std::string text = list ? list : "";
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t end = text.find(':', start);
        const std::string entry = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!entry.empty() && entry.front() == '/')
            dirs.emplace_back(entry);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (dirs.empty())
        dirs.emplace_back("/etc/xdg");
    return dirs;
}

std::filesystem::path GetExecutableFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

bool CreatePrivateFolders(const std::filesystem::path& folder)
{
    if (folder.empty())
        return false;
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return true;
    if (folder.has_parent_path() && folder.parent_path() != folder && !CreatePrivateFolders(folder.parent_path()))
        return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return std::filesystem::is_directory(folder, error);
}
}
