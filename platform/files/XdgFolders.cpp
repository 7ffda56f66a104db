#include "platform/files/XdgFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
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
