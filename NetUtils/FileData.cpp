#include "NetUtils/FileData.h"

#include "foundation/StringConversions.h"
#include "platform/Download.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

CFileData::~CFileData()
{
    ::unlink(m_path.c_str());
    ::rmdir(m_folder.c_str());
}

std::shared_ptr<CFileData> DownloadScript(const std::wstring& address, std::wstring& fileName, uint32_t& error)
{
    fileName.clear();
    std::error_code ignored;
    std::string folder = (std::filesystem::temp_directory_path(ignored) / "zentry-pac-XXXXXX").string();
    if (!::mkdtemp(folder.data()))
    {
        error = static_cast<uint32_t>(errno);
        return nullptr;
    }
    std::string path = folder + "/xxxXXXXXX";
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0)
    {
        error = static_cast<uint32_t>(errno);
        ::rmdir(folder.c_str());
        return nullptr;
    }
    ::close(fd);
    // The holder deletes the file on every path from here on.
    auto file = std::make_shared<CFileData>(path, folder);
    error = platform::DownloadToFile(ToUtf8(address), path);
    if (error != platform::kDownloadOk)
        return nullptr;
    fileName = FromUtf8(path);
    return file;
}
