#pragma once
// In place of the shell's application-data folders: the XDG base directories.
// The user's configuration home is $XDG_CONFIG_HOME when it is an absolute
// path, else ~/.config; the documents folder is the one the user's
// xdg-user-dirs names; without HOME the home folder comes from the user
// database, never a shared or temporary folder. The machine-wide folders are
// those of $XDG_CONFIG_DIRS (absolute entries), else /etc/xdg. Also the
// folder of the running program, from the kernel's record of its file.

#include <filesystem>
#include <vector>

namespace platform
{
// The product's folder name under the configuration folders.
inline constexpr const char* kProductFolder = "Zentry8";

// Empty when no home folder can be found.
std::filesystem::path GetUserConfigHome();
// The user's data home: $XDG_DATA_HOME when absolute, else ~/.local/share;
// empty when no home folder can be found.
std::filesystem::path GetUserDataHome();
std::vector<std::filesystem::path> GetConfigDirs();
// The user's documents folder: XDG_DOCUMENTS_DIR of the user's
// "user-dirs.dirs" in the configuration home ("$HOME/..." or an absolute
// path) when that folder exists, else the home folder; empty without a home
// folder.
std::filesystem::path GetUserDocumentsFolder();
// The folder of the running program's file; empty when it cannot be read.
std::filesystem::path GetExecutableFolder();
// Creates the folder and its missing parents, each new one readable by its
// owner only (0700); false when it cannot be made or is no folder.
bool CreatePrivateFolders(const std::filesystem::path& folder);
}
