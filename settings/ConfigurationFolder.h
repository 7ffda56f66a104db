#pragma once
// Where the user's settings files live. The default configuration folder is
// "Zentry8" in the user's configuration home (XDG), with "named/<name>" below
// it for a named location; a folder given on the command line replaces it.
// The first time the folder is asked for, the default folder is made
// (readable by its owner only) and, when it holds no file yet, seeded with
// the ".cfg" and then the ".csv" files of the machine-wide folder and of the
// program's own defaults folder ("defaults" beside the program and its
// resource package), the program's copies winning. Only that folder of the
// program is read: the program's own folder may be a shared one holding
// other programs' files. Failures throw the environment exception.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/Exception.h"

struct AppEnvironmentExceptionDiscriminatedType
{
};
using XAppEnvironment =
    CDiscriminatedException<kx::_std_exception<std::runtime_error>, AppEnvironmentExceptionDiscriminatedType>;

inline constexpr const wchar_t* kSettingsExtension = L".cfg";
inline constexpr const wchar_t* kTableExtension = L".csv";
// The folder of the program's default settings files, in the program's folder.
inline constexpr const char* kProgramDefaultsFolder = "defaults";

// The places the folders are found from: the user's configuration home
// (empty when the user has none), the machine-wide configuration folders in
// order of preference, and the running program's folder (empty when it
// cannot be read).
struct CConfigurationEnvironment
{
    std::filesystem::path userConfigHome;
    std::vector<std::filesystem::path> configDirs;
    std::filesystem::path executableFolder;

    static CConfigurationEnvironment FromSystem();
};

class CConfigurationFolders
{
public:
    explicit CConfigurationFolders(CConfigurationEnvironment environment);

    // Makes and seeds the default folder once, then answers the override
    // when one is set, else the default folder.
    std::wstring GetConfigurationFolder();
    // Stored as given.
    void SetConfigurationFolderOverride(const std::wstring& folder) { m_override = folder; }
    const std::wstring& GetConfigurationFolderOverride() const noexcept { return m_override; }
    // Throws for a name that is not letters and digits only.
    void SetNamedConfigLocation(const std::wstring& name);
    const std::wstring& GetNamedConfigLocation() const noexcept { return m_namedLocation; }

    // The local default folder, computed at the first call and kept.
    std::wstring GetDefaultConfigurationFolder();
    std::wstring GetLocalConfigurationFolder() const { return BuildConfigurationFolder(false); }
    std::wstring GetCommonConfigurationFolder() const { return BuildConfigurationFolder(true); }
    std::wstring BuildConfigurationFolder(bool common) const;
    // The user's configuration home (made when missing), or the machine-wide
    // configuration folder that holds the product's folder (else the first).
    std::wstring GetAppDataFolder(bool common) const;
    void EnsureConfigurationFolder();

    // The program's folder with a trailing "/", and without it (the latter
    // throws when the folder cannot be read).
    std::wstring GetApplicationFolder() const;
    std::wstring GetModuleDirectory() const;
    // The program's defaults folder (throws as GetModuleDirectory).
    std::wstring GetProgramDefaultsFolder() const;

private:
    CConfigurationEnvironment m_environment;
    std::wstring m_override;
    std::wstring m_namedLocation;
    std::wstring m_defaultFolder;
    bool m_seeded = false;
};

// The process-wide folders, over the system's environment.
CConfigurationFolders& GetConfigurationFolders();

std::wstring GetConfigurationFolder();
void SetConfigurationFolderOverride(const std::wstring& folder);
std::wstring GetConfigurationFolderOverride();
void SetNamedConfigLocation(const std::wstring& name);
std::wstring GetNamedConfigLocation();
std::wstring GetDefaultConfigurationFolder();
std::wstring GetApplicationFolder();
std::wstring GetModuleDirectory();
// The program's defaults folder with a trailing "/" (empty when the program's
// folder cannot be read): where the program's default settings files lie.
std::wstring GetProgramDefaultsFolder();
// True when every character is a letter A-Z or a-z or a digit; an empty name
// is valid.
bool IsValidNamedConfigLocation(const std::wstring& name);
// The process's current folder at the first call (the program's folder when
// it cannot be read), kept for the rest of the run.
std::wstring GetStartupDirectory();
// A relative file path joined to the base folder; absolute paths, URLs and
// workbook links come back unchanged.
std::wstring ResolveRelativeLocation(const std::wstring& baseFolder, const std::wstring& location);
// A task-modal warning box without owner, captioned with string 2033.
void ShowWarningBox(const std::wstring& text);

// The names of the folder's files whose extension matches (without regard
// to case), appended in name order; throws when the folder does not exist.
void ListFolder(const std::wstring& extension, const std::wstring& folder, std::vector<std::wstring>& names);
// Copies the source folder's files of the extension; when a copy fails the
// files this call copied are deleted again and the failure passes on.
void CopyFilesByExtension(const std::wstring& extension, const std::wstring& sourceFolder,
                          const std::wstring& destinationFolder);
// Copies one file, replacing a file of that name; throws on failure.
void CopyFolderFile(const std::wstring& name, const std::wstring& sourceFolder, const std::wstring& destinationFolder);
// Deletes each named file of the folder in order; throws at the first failure.
void DeleteFolderFiles(const std::wstring& folder, const std::vector<std::wstring>& names);
