#include "settings/ConfigurationFolder.h"

#include <algorithm>
#include <cerrno>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

#include "foundation/WindowsErrorText.h"
#include "platform/system/DebugOutput.h"
#include "platform/files/File.h"
#include "platform/windowing/Prompter.h"
#include "platform/text/Text.h"
#include "platform/files/XdgFolders.h"
#include "settings/PersistableDispatch.h"

namespace
{
namespace fs = std::filesystem;

constexpr uint32_t kWarningCaptionId = 2033;

std::wstring Wide(const fs::path& path)
{
    return platform::FromUtf8(path.string());
}

fs::path Native(const std::wstring& path)
{
    return platform::ToNativePath(path);
}

[[noreturn]] void Throw(const std::wstring& message)
{
    throw XAppEnvironment(message);
}

std::wstring ErrorText(int error)
{
    std::wostringstream text;
    AppendWindowsErrorText(text, static_cast<uint32_t>(error));
    return text.str();
}

// The message of a file that could not be read, written or deleted.
[[noreturn]] void ThrowFileError(const wchar_t* what, const fs::path& file, int error)
{
    Throw(std::wstring(what) + L" \"" + Wide(file) + L"\": " + ErrorText(error));
}

bool ExtensionMatches(const fs::path& file, const std::wstring& extension)
{
    const std::wstring own = Wide(file.extension());
    if (own.size() != extension.size())
        return false;
    return std::equal(own.begin(), own.end(), extension.begin(), [](wchar_t a, wchar_t b) {
        return std::towlower(static_cast<wint_t>(a)) == std::towlower(static_cast<wint_t>(b));
    });
}

// A folder is empty when it holds no regular file (the registry's folder,
// for example, does not count).
bool HoldsAFile(const fs::path& folder)
{
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            return true;
    return false;
}

bool IsFolder(const std::wstring& folder)
{
    std::error_code error;
    return !folder.empty() && fs::is_directory(Native(folder), error);
}
}

CConfigurationEnvironment CConfigurationEnvironment::FromSystem()
{
    return {platform::GetUserConfigHome(), platform::GetConfigDirs(), platform::GetExecutableFolder()};
}

CConfigurationFolders::CConfigurationFolders(CConfigurationEnvironment environment)
    : m_environment(std::move(environment))
{
}

void CConfigurationFolders::SetNamedConfigLocation(const std::wstring& name)
{
    if (!IsValidNamedConfigLocation(name))
        Throw(L"The Named Config Location \"" + name +
              L"\" is invalid. Named config locations must be alphanumeric only.");
    m_namedLocation = name;
}

std::wstring CConfigurationFolders::GetAppDataFolder(bool common) const
{
    if (common)
    {
        const auto& dirs = m_environment.configDirs;
        for (const fs::path& dir : dirs)
        {
            std::error_code error;
            if (fs::is_directory(dir / platform::kProductFolder, error))
                return Wide(dir);
        }
        if (!dirs.empty())
            return Wide(dirs.front());
    }
    else if (platform::CreatePrivateFolders(m_environment.userConfigHome))
        return Wide(m_environment.userConfigHome);
    Throw(L"Unable to get/create the path to the current user's AppData folder.");
}

std::wstring CConfigurationFolders::BuildConfigurationFolder(bool common) const
{
    fs::path folder = Native(GetAppDataFolder(common)) / platform::kProductFolder;
    if (!m_namedLocation.empty())
        folder = folder / "named" / Native(m_namedLocation);
    return Wide(folder);
}

std::wstring CConfigurationFolders::GetDefaultConfigurationFolder()
{
    if (m_defaultFolder.empty())
        m_defaultFolder = GetLocalConfigurationFolder();
    return m_defaultFolder;
}

std::wstring CConfigurationFolders::GetModuleDirectory() const
{
    if (m_environment.executableFolder.empty())
        Throw(L"The module file name and path was unavailable.");
    return Wide(m_environment.executableFolder);
}

std::wstring CConfigurationFolders::GetProgramDefaultsFolder() const
{
    return Wide(Native(GetModuleDirectory()) / kProgramDefaultsFolder);
}

std::wstring CConfigurationFolders::GetApplicationFolder() const
{
    if (m_environment.executableFolder.empty())
        return {};
    std::wstring folder = Wide(m_environment.executableFolder);
    if (folder.back() != L'/')
        folder += L'/';
    return folder;
}

void CConfigurationFolders::EnsureConfigurationFolder()
{
    if (m_seeded)
        return;
    const std::wstring local = GetLocalConfigurationFolder();
    const fs::path folder = Native(local);
    std::error_code error;
    if (fs::is_directory(folder, error) && HoldsAFile(folder))
        return;
    if (!platform::CreatePrivateFolders(folder))
        Throw(L"Unable to create the folder [" + local + L"]");
    const std::wstring common = GetCommonConfigurationFolder();
    const std::wstring program = GetProgramDefaultsFolder();
    for (const std::wstring& source : {common, program})
    {
        if (!IsFolder(source))
            continue;
        CopyFilesByExtension(kSettingsExtension, source, local);
        CopyFilesByExtension(kTableExtension, source, local);
    }
    m_seeded = true;
}

std::wstring CConfigurationFolders::GetConfigurationFolder()
{
    EnsureConfigurationFolder();
    return m_override.empty() ? GetDefaultConfigurationFolder() : m_override;
}

CConfigurationFolders& GetConfigurationFolders()
{
    static CConfigurationFolders folders(CConfigurationEnvironment::FromSystem());
    return folders;
}

std::wstring GetConfigurationFolder()
{
    return GetConfigurationFolders().GetConfigurationFolder();
}

void SetConfigurationFolderOverride(const std::wstring& folder)
{
    GetConfigurationFolders().SetConfigurationFolderOverride(folder);
}

std::wstring GetConfigurationFolderOverride()
{
    return GetConfigurationFolders().GetConfigurationFolderOverride();
}

void SetNamedConfigLocation(const std::wstring& name)
{
    GetConfigurationFolders().SetNamedConfigLocation(name);
}

std::wstring GetNamedConfigLocation()
{
    return GetConfigurationFolders().GetNamedConfigLocation();
}

std::wstring GetDefaultConfigurationFolder()
{
    return GetConfigurationFolders().GetDefaultConfigurationFolder();
}

std::wstring GetApplicationFolder()
{
    return GetConfigurationFolders().GetApplicationFolder();
}

std::wstring GetModuleDirectory()
{
    return GetConfigurationFolders().GetModuleDirectory();
}

std::wstring GetProgramDefaultsFolder()
{
    const std::wstring program = GetApplicationFolder();
    return program.empty() ? program : program + platform::FromUtf8(kProgramDefaultsFolder) + L"/";
}

bool IsValidNamedConfigLocation(const std::wstring& name)
{
    return std::all_of(name.begin(), name.end(), [](wchar_t c) {
        return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9');
    });
}

std::wstring GetStartupDirectory()
{
    static const std::wstring startup = [] {
        std::error_code error;
        const fs::path current = fs::current_path(error);
        return error || current.empty() ? GetApplicationFolder() : Wide(current);
    }();
    return startup;
}

std::wstring ResolveRelativeLocation(const std::wstring& baseFolder, const std::wstring& location)
{
    // A scheme ("file:", "http:", the workbook scheme) makes the text a URL
    // or link, which stays as it is.
    const size_t colon = location.find(L':');
    if (colon != std::wstring::npos && colon > 0 && std::iswalpha(static_cast<wint_t>(location[0])) &&
        std::all_of(location.begin(), location.begin() + static_cast<std::ptrdiff_t>(colon), [](wchar_t c) {
            return std::iswalnum(static_cast<wint_t>(c)) || c == L'+' || c == L'-' || c == L'.';
        }))
        return location;
    if (location.empty() || location[0] == L'/' || baseFolder.empty())
        return location;
    return Wide((Native(baseFolder) / Native(location)).lexically_normal());
}

void ShowWarningBox(const std::wstring& text)
{
    std::wstring caption;
    TryLoadStringResource(kWarningCaptionId, caption);
    platform::MessageBox(text, caption, platform::MB_OK | platform::MB_ICONWARNING | platform::MB_TASKMODAL);
}

void ListFolder(const std::wstring& extension, const std::wstring& folder, std::vector<std::wstring>& names)
{
    if (!IsFolder(folder))
        Throw(L"Unable to find the directory [" + folder + L"]");
    platform::OutputDebugString(folder + L"/*" + extension);
    std::error_code error;
    fs::directory_iterator it(Native(folder), error);
    if (error)
    {
        platform::OutputDebugString(L"Failed to list directory contents: " + std::to_wstring(error.value()));
        return;
    }
    std::vector<std::wstring> found;
    for (fs::directory_iterator end; !error && it != end; it.increment(error))
    {
        std::error_code ignored;
        if (!it->is_regular_file(ignored) || !ExtensionMatches(it->path(), extension))
            continue;
        const std::wstring name = Wide(it->path().filename());
        if (!name.empty())
            found.push_back(name);
    }
    std::sort(found.begin(), found.end(), platform::Utf16Less());
    for (const std::wstring& name : found)
    {
        platform::OutputDebugString(name);
        names.push_back(name);
    }
}

void CopyFilesByExtension(const std::wstring& extension, const std::wstring& sourceFolder,
                          const std::wstring& destinationFolder)
{
    if (!IsFolder(sourceFolder))
        Throw(L"Unable to find the source path [" + sourceFolder + L"]");
    std::vector<std::wstring> names;
    ListFolder(extension, sourceFolder, names);
    std::vector<std::wstring> copied;
    try
    {
        for (const std::wstring& name : names)
        {
            CopyFolderFile(name, sourceFolder, destinationFolder);
            copied.push_back(name);
        }
    }
    catch (...)
    {
        try
        {
            DeleteFolderFiles(destinationFolder, copied);
        }
        catch (...)
        {
        }
        throw;
    }
}

void CopyFolderFile(const std::wstring& name, const std::wstring& sourceFolder, const std::wstring& destinationFolder)
{
    const fs::path source = Native(sourceFolder) / Native(name);
    const fs::path destination = Native(destinationFolder) / Native(name);
    std::ifstream in(source, std::ios::binary);
    if (!in)
        ThrowFileError(L"Unable to open", source, errno);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        ThrowFileError(L"Unable to read", source, errno);
    // Written beside the target and moved over it, so no half file is left.
    const std::wstring target = Wide(destination);
    std::wstring temp;
    platform::FileHandle out = platform::CreateFileBeside(target, temp);
    if (!out)
        ThrowFileError(L"Unable to create", destination, errno);
    const bool written = out.Write(bytes.data(), bytes.size()) && out.Close();
    const int error = errno;
    if (!written || !platform::ReplaceFileWith(temp, target))
    {
        const int cause = written ? errno : error;
        ::unlink(Native(temp).c_str());
        ThrowFileError(L"Unable to write", destination, cause);
    }
}

void DeleteFolderFiles(const std::wstring& folder, const std::vector<std::wstring>& names)
{
    for (const std::wstring& name : names)
    {
        const fs::path file = Native(folder) / Native(name);
        if (::unlink(file.c_str()) != 0)
            ThrowFileError(L"Unable to delete", file, errno);
    }
}
